// The program's port on network endpoints, against the virtual unit's TCP host
// on the loopback: the line carried raw and through RFC 2217 (bytes 255 and 13
// intact both ways, the baud rate set on the remote port), every way an open
// can fail ending with its reason in bounded time, a dropped connection
// reported once as a failed device, and local devices still opening at once.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <optional>

#include "codec/telnet.h"
#include "link/link.h"
#include "net/device_port.h"
#include "net/qt_tcp_stream.h"
#include "sim/pty_host.h"
#include "sim/tcp_host.h"
#include "support/hex.h"

using namespace kvx;
using namespace kvx::test;
using Mode = sim::TcpHost::Mode;
Q_DECLARE_METATYPE(kvx::OpenFailure)

namespace {

// Runs port.OpenAsync and keeps its outcome.
void BeginOpen(DevicePort& port, const QString& device, qint32 baud, std::optional<bool>& result) {
    [](DevicePort& p, QString d, qint32 b, std::optional<bool>& r) -> QCoro::Task<> {
        r = co_await p.OpenAsync(d, b);
    }(port, device, baud, result);
}

bool OpenWithin(DevicePort& port, const QString& device, qint32 baud, int ms) {
    std::optional<bool> result;
    BeginOpen(port, device, baud, result);
    return QTest::qWaitFor([&] { return result.has_value(); }, ms) && *result;
}

struct Host {
    explicit Host(Mode mode) : tcp(mode) {
        tcp.AddUnit({});
        QString error;
        listening = tcp.Listen(QHostAddress::LocalHost, 0, &error);
    }
    sim::TcpHost tcp;
    bool listening = false;
};

// A Telnet server that refuses the COM port option, or reports a baud rate of
// its own: the two answers the virtual unit's host never gives.
struct StubbornServer : QObject {
    explicit StubbornServer(bool takesComPort, std::uint32_t reportedBaud) {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this, takesComPort, reportedBaud] {
            QTcpSocket* s = server.nextPendingConnection();
            auto* t = new telnet::TelnetSession({}, {});
            if (takesComPort) *t = telnet::TelnetSession({}, {telnet::kComPort});
            connect(s, &QObject::destroyed, [t] { delete t; });
            connect(s, &QTcpSocket::readyRead, s, [s, t, reportedBaud] {
                const QByteArray in = s->readAll();
                std::vector<std::uint8_t> data(std::size_t(in.size()));
                t->Feed({reinterpret_cast<const std::uint8_t*>(in.constData()), std::size_t(in.size())}, data.data());
                for (const auto& sub : t->TakeSubnegotiations())
                    if (sub.body.size() == 5 && sub.body[0] == telnet::kSetBaudRate)
                        t->SendRaw(telnet::ComPortCommand(telnet::kSetBaudRate + telnet::kServerReply,
                                                          telnet::BaudValue(reportedBaud)));
                s->write(reinterpret_cast<const char*>(t->Output().data()), qint64(t->Output().size()));
                t->ClearOutput();
            });
        });
    }
    QString Endpoint() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.serverPort()); }
    QTcpServer server;
};

// The reply to one request, read by the link.
bool Exchange(Link& link, const std::vector<std::uint8_t>& request) {
    QSignalSpy notified(&link, &Link::notified);
    link.SendPoll(request);
    return notified.wait(2000) && link.LastReplyStatus() == ReplyStatus::Good;
}

}  // namespace

class TestDevicePort : public QObject {
    Q_OBJECT
private slots:
    void carriesTheLine_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("baud");
        QTest::newRow("raw") << Mode::Raw << 9600;
        QTest::newRow("rfc2217 19200") << Mode::Rfc2217 << 19200;
        QTest::newRow("rfc2217 57600") << Mode::Rfc2217 << 57600;
    }
    void carriesTheLine() {
        QFETCH(Mode, mode);
        QFETCH(int, baud);
        Host host(mode);
        QVERIFY(host.listening);
        DevicePort port(MakeQtTcpStream);
        Link link(port);
        QVERIFY(OpenWithin(port, host.tcp.Endpoint(), baud, 3000));
        QVERIFY(port.IsOpen());
        if (mode == Mode::Rfc2217) {
            QCOMPARE(host.tcp.Baud(), baud);
            QCOMPARE(port.RemoteBaud(), baud);
        }
        QVERIFY(Exchange(link, Hex("31 00 00 00 00 00 00 00")));
        QCOMPARE(link.LastReplyCode(), std::uint8_t(0x31));
        // Pan -0.01 (FF FF FF) and tilt 0.13 (0D 00 00): the unit takes the move
        // only when every byte arrived as sent, and its reply names the destination.
        QVERIFY(Exchange(link, Hex("33 FF FF FF 0D 00 00")));
        const QByteArray reply = QByteArray(reinterpret_cast<const char*>(link.RxBuffer().data()),
                                            qsizetype(link.RxCount()));
        QVERIFY2(reply.contains(QByteArray::fromHex("FFFFFF0D0000")), reply.toHex(' ').constData());
        QCOMPARE(host.tcp.Connections(), 1);
    }

    void openFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<kvx::OpenFailure>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing listens") << "closed" << OpenFailure::Unreachable << "refused the connection";
        QTest::newRow("raw server, no COM port answer")
            << "raw" << OpenFailure::Unreachable << "gave no COM port (RFC 2217) answer within 0.3 s";
        QTest::newRow("COM port refused") << "refuses" << OpenFailure::Unreachable
                                          << "does not take the COM port option";
        QTest::newRow("another baud rate") << "1200" << OpenFailure::BaudRate << "does not take 9600 baud (it reports 1200)";
        QTest::newRow("no port") << "malformed" << OpenFailure::NotFound << "no port from 1 to 65535";
    }
    void openFailures() {
        QFETCH(QString, kind);
        QFETCH(kvx::OpenFailure, failure);
        QFETCH(QString, reason);
        Host raw(Mode::Raw);
        StubbornServer refuses(false, 0), slow(true, 1200);
        quint16 closed = 0;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            closed = probe.serverPort();
        }
        const QString device = kind == "closed"    ? QStringLiteral("tcp://127.0.0.1:%1").arg(closed)
                               : kind == "raw"     ? QStringLiteral("rfc2217://127.0.0.1:%1").arg(raw.tcp.Port())
                               : kind == "refuses" ? refuses.Endpoint()
                               : kind == "1200"    ? slow.Endpoint()
                                                   : QStringLiteral("tcp://127.0.0.1");
        DevicePort port(MakeQtTcpStream);
        port.SetConnectTimeout(300);
        std::optional<bool> result;
        QElapsedTimer clock;
        clock.start();
        BeginOpen(port, device, 9600, result);
        QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 2000));
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(*result, false);
        QVERIFY(!port.IsOpen());
        QCOMPARE(port.LastOpenFailure(), failure);
        QVERIFY2(port.ErrorString().contains(reason), qPrintable(port.ErrorString()));
    }

    // Start pressed again, or the window closing: the connect ends now.
    void closeEndsAnOpenInProgress() {
        Host raw(Mode::Raw);
        DevicePort port(MakeQtTcpStream);
        std::optional<bool> result;
        BeginOpen(port, QStringLiteral("rfc2217://127.0.0.1:%1").arg(raw.tcp.Port()), 9600, result);
        QVERIFY(QTest::qWaitFor([&] { return raw.tcp.Connections() == 1; }, 2000));
        QVERIFY(!result);
        port.Close();
        QVERIFY(result.has_value());
        QCOMPARE(*result, false);
        QVERIFY(port.ErrorString().contains("given up"));
        // The next open is a fresh one.
        Host other(Mode::Raw);
        QVERIFY(OpenWithin(port, other.tcp.Endpoint(), 9600, 3000));
    }

    void droppedConnectionIsAFailedDevice_data() {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("raw") << Mode::Raw;
        QTest::newRow("rfc2217") << Mode::Rfc2217;
    }
    void droppedConnectionIsAFailedDevice() {
        QFETCH(Mode, mode);
        Host host(mode);
        DevicePort port(MakeQtTcpStream);
        Link link(port);
        QVERIFY(OpenWithin(port, host.tcp.Endpoint(), 9600, 3000));
        link.StartPolling();
        QSignalSpy failed(&link, &Link::portFailed);
        host.tcp.DropClient();
        QVERIFY(failed.wait(3000));
        QVERIFY2(failed[0][0].toString().endsWith("closed the connection"), qPrintable(failed[0][0].toString()));
        QVERIFY(!port.IsOpen());
        QVERIFY(!link.Timer2().isActive());
        // Opened again at once: nothing of the old connection reaches the new one.
        QVERIFY(OpenWithin(port, host.tcp.Endpoint(), 9600, 3000));
        QVERIFY(Exchange(link, Hex("31 00 00 00 00 00 00 00")));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(host.tcp.Connections(), 2);
    }

    // A local device has its answer before OpenAsync returns, so Start shows an
    // open failure at once; the blocking Open() refuses network endpoints.
    void localDevicesOpenAtOnce() {
        QString error;
        auto pty = sim::StartSimulation({}, &error);
        QVERIFY2(pty, qPrintable(error));
        DevicePort port(MakeQtTcpStream);
        std::optional<bool> result;
        BeginOpen(port, pty->SlavePath(), 9600, result);
        QVERIFY(result.has_value() && *result);
        QVERIFY(port.IsOpen());
        BeginOpen(port, QStringLiteral("/dev/kvx400-no-such-device"), 9600, result);
        QVERIFY(result.has_value() && !*result);
        QCOMPARE(port.LastOpenFailure(), OpenFailure::NotFound);

        Host host(Mode::Raw);
        QVERIFY(!port.Open(host.tcp.Endpoint(), 9600));
        QVERIFY(port.ErrorString().contains("opens only in the background"));
        QCOMPARE(host.tcp.Connections(), 0);
    }

    // By default the connection comes from the network module beside the
    // program; a program without it (this test's folder has none) says so, and
    // its local devices still open.
    void withoutTheNetworkModule() {
        Host host(Mode::Raw);
        DevicePort port;
        std::optional<bool> result;
        BeginOpen(port, host.tcp.Endpoint(), 9600, result);
        QVERIFY(result.has_value() && !*result);
        QCOMPARE(port.LastOpenFailure(), OpenFailure::Other);
        QVERIFY2(port.ErrorString().startsWith("network endpoints need the program's network module"),
                 qPrintable(port.ErrorString()));
        QVERIFY(port.ErrorString().contains("kvx400-network.so"));
        QCOMPARE(host.tcp.Connections(), 0);
        QString error;
        auto pty = sim::StartSimulation({}, &error);
        QVERIFY2(pty, qPrintable(error));
        BeginOpen(port, pty->SlavePath(), 9600, result);
        QVERIFY(result.has_value() && *result);
    }
};

QTEST_GUILESS_MAIN(TestDevicePort)
#include "test_device_port.moc"
