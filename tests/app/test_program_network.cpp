// kvx400 as a process and the libraries it loads: on a local line (its virtual
// unit over a pseudo-terminal) the program goes online without Qt Network or
// Qt's image plugins in the process;
// on a network endpoint (raw TCP and RFC 2217, against the virtual unit's TCP
// host) it loads its network module from where it was built and goes online
// through it.
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "sim/tcp_host.h"

using namespace kvx;

namespace {

struct Program {
    QTemporaryDir dir;
    QProcess process;
    QString err;

    explicit Program(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("QT_LOGGING_RULES", "kvx.status.info=true");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { err += QString::fromLocal8Bit(process.readAllStandardError()); });
        process.start(QStringLiteral(KVX400_BINARY), args);
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    bool Online() const { return err.contains(QRegularExpression("online \\d+ ms after Start")); }
    // The files mapped into the process now.
    QString Maps() const {
        QFile f(QStringLiteral("/proc/%1/maps").arg(process.processId()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
};

}  // namespace

class TestProgramNetwork : public QObject {
    Q_OBJECT
private slots:
    void localLineWithoutQtNetwork() {
        Program p({"--simulate", "--connect"});
        QVERIFY(p.process.waitForStarted(5000));
        QTRY_VERIFY2_WITH_TIMEOUT(p.Online() || p.process.state() == QProcess::NotRunning, qPrintable(p.err), 15000);
        QVERIFY2(p.Online(), qPrintable(p.err));
        const QString maps = p.Maps();
        QVERIFY(maps.contains("libQt6Core"));  // the maps were read
        QVERIFY2(!maps.contains("libQt6Network"), "Qt Network is loaded on a local line");
        QVERIFY(!maps.contains("kvx400-network"));
        // Nor, with the window drawn, Qt's image plugins (the SVG one brings its
        // library): the icons on show are drawn or read without asking them.
        QVERIFY2(!maps.contains("/imageformats/"), "image plugins loaded");
        QVERIFY(!maps.contains("libQt6Svg"));
    }

    void networkEndpointLoadsTheModule_data() {
        QTest::addColumn<sim::TcpHost::Mode>("mode");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("raw") << sim::TcpHost::Mode::Raw << "tcp";
        QTest::newRow("rfc2217") << sim::TcpHost::Mode::Rfc2217 << "rfc2217";
    }
    void networkEndpointLoadsTheModule() {
        QFETCH(sim::TcpHost::Mode, mode);
        QFETCH(QString, scheme);
        sim::TcpHost host(mode);
        host.AddUnit({});
        QString error;
        QVERIFY2(host.Listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
        const QString endpoint = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(host.Port());
        Program p({"--device", "COM1=" + endpoint, "--connect"});
        QVERIFY(p.process.waitForStarted(5000));
        QTRY_VERIFY2_WITH_TIMEOUT(p.Online() || p.process.state() == QProcess::NotRunning, qPrintable(p.err), 15000);
        QVERIFY2(p.Online(), qPrintable(p.err));
        const QString maps = p.Maps();
        QVERIFY(maps.contains("/kvx400-network.so"));
        QVERIFY(maps.contains("libQt6Network"));
    }
};

QTEST_GUILESS_MAIN(TestProgramNetwork)
#include "test_program_network.moc"
