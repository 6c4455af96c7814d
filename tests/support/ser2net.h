#pragma once
// Ser2net: Debian's ser2net serving a local device (the virtual unit's
// pseudo-terminal) on a free TCP port of the loopback, raw or with RFC 2217,
// as a device server in the field would serve a unit's line.
//   if (const QString why = Ser2net::Missing(); !why.isEmpty()) QSKIP(qPrintable(why));
//   Ser2net s2n(host->SlavePath(), Ser2net::Kind::Rfc2217);
//   QVERIFY2(s2n.Start(&error), qPrintable(error));
//   devices.MapAll(s2n.Endpoint());       // rfc2217://127.0.0.1:PORT
//   s2n.Kill();  s2n.Start(&error);       // gone and back on the same port
// Every wait is bounded; the process is killed when the fixture goes.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace kvx::test {

class Ser2net {
public:
    enum class Kind { Raw, Rfc2217 };

    static QString Program() {
        return QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                               QStringLiteral("/sbin"), QStringLiteral("/bin")});
    }
    // Why these tests cannot run here; empty when they can.
    static QString Missing() {
        return Program().isEmpty() ? QStringLiteral("ser2net is not installed (scripts/install-deps.sh installs the "
                                                    "Debian package ser2net)")
                                   : QString();
    }

    Ser2net(QString device, Kind kind) : device_(std::move(device)), kind_(kind) {}
    ~Ser2net() { Kill(); }

    // Starts serving, on a free port the first time and on the same port after
    // Kill(); true once the port takes connections (within 5 s).
    bool Start(QString* error) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const bool fresh = port_ == 0;
            if (fresh) port_ = FreePort();
            WriteConfig();
            process_.setProgram(Program());
            process_.setArguments({QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-P"),
                                   dir_.filePath(QStringLiteral("pid")), QStringLiteral("-c"),
                                   dir_.filePath(QStringLiteral("ser2net.yaml"))});
            process_.setProcessChannelMode(QProcess::MergedChannels);
            process_.start();
            if (!process_.waitForStarted(5000)) {
                *error = QStringLiteral("ser2net did not start: %1").arg(process_.errorString());
                return false;
            }
            if (Listening(5000)) return true;
            *error = QStringLiteral("ser2net does not listen on port %1: %2")
                         .arg(port_)
                         .arg(QString::fromLocal8Bit(process_.readAll()));
            Kill();
            if (!fresh) return false;  // the port it must keep is taken
            port_ = 0;
        }
        return false;
    }
    // Gone at once, as a device server that loses power: its connections drop.
    void Kill() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

    quint16 Port() const { return port_; }
    QString Endpoint() const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(kind_ == Kind::Raw ? "tcp" : "rfc2217").arg(port_);
    }

private:
    static quint16 FreePort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
    void WriteConfig() {
        QFile f(dir_.filePath(QStringLiteral("ser2net.yaml")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const QString accepter = kind_ == Kind::Raw ? QStringLiteral("tcp,127.0.0.1,%1").arg(port_)
                                                    : QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1").arg(port_);
        f.write(QStringLiteral("%YAML 1.1\n---\n"
                               "connection: &unit\n"
                               "  accepter: %1\n"
                               "  connector: serialdev,%2,9600n81,local\n"
                               "  options:\n"
                               "    kickolduser: true\n")
                    .arg(accepter, device_)
                    .toUtf8());
    }
    // A listening port answers a connection at once; each try has its own bound.
    bool Listening(int ms) {
        return QTest::qWaitFor(
            [this] {
                if (process_.state() == QProcess::NotRunning) return true;
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port_);
                return probe.waitForConnected(200);
            },
            ms) &&
               process_.state() != QProcess::NotRunning;
    }

    QString device_;
    Kind kind_;
    quint16 port_ = 0;
    QTemporaryDir dir_;
    QProcess process_;
};

}  // namespace kvx::test
