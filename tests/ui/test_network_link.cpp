// The window reaching the virtual unit over TCP, end to end: through Debian's
// ser2net bridging the unit's pseudo-terminal (raw and RFC 2217, where the
// Baud menu's rate reaches the line) and through kvx400-sim --listen; a
// connection killed while online, a lost link shown as such and the program
// starting again by itself when the device server is back, polling at 10 Hz
// again; and a USB adapter that comes back under the same by-id name.
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

#include "sim/tcp_host.h"
#include "status/reconnector.h"
#include "support/hex.h"
#include "support/ser2net.h"
#include "support/window_rig.h"
#include "ui/link_status_bar.h"

using namespace kvx;
using namespace kvx::test;

namespace {

enum class Server { Ser2netRaw, Ser2netRfc2217, SimRaw, SimRfc2217 };

QString StatusText(const WindowRig& rig) { return rig.window->features().StatusBar()->Text(); }

// The line speed of a pseudo-terminal as its last client set it.
speed_t LineSpeed(const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    termios t{};
    const bool got = fd >= 0 && ::tcgetattr(fd, &t) == 0;
    if (fd >= 0) ::close(fd);
    return got ? ::cfgetospeed(&t) : B0;
}

// kvx400-sim --listen on a free port; the endpoint is its first line of output.
struct SimProcess {
    explicit SimProcess(bool rfc2217) {
        process.start(QStringLiteral(KVX_SIM_BINARY),
                      {"--listen", rfc2217 ? "rfc2217://127.0.0.1:0" : "127.0.0.1:0"});
        if (process.waitForStarted(5000) && QTest::qWaitFor([this] { return process.canReadLine(); }, 5000))
            endpoint = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~SimProcess() {
        process.terminate();
        process.waitForFinished(5000);
    }
    QProcess process;
    QString endpoint;
};

// The periods between polls written from now on.
struct PollClock : QObject {
    explicit PollClock(Link& link) {
        clock.start();
        connect(&link, &Link::txLine, this, [this](const QString& line) {
            const QStringList p = TxPayload(line);
            if (!p.isEmpty() && p[0] == "31") times.push_back(clock.elapsed());
            lines << line;
        });
    }
    double MedianPeriod() const {
        std::vector<qint64> d;
        for (std::size_t i = 1; i < times.size(); ++i) d.push_back(times[i] - times[i - 1]);
        std::sort(d.begin(), d.end());
        return d.empty() ? 0.0 : double(d[d.size() / 2]);
    }
    QElapsedTimer clock;
    std::vector<qint64> times;
    QStringList lines;
};

}  // namespace

Q_DECLARE_METATYPE(Server)

class TestNetworkLink : public QObject {
    Q_OBJECT
private slots:
    void onlineThroughADeviceServer_data() {
        QTest::addColumn<Server>("server");
        QTest::addColumn<QString>("baudItem");
        QTest::addColumn<int>("baud");
        QTest::newRow("ser2net raw") << Server::Ser2netRaw << "MenuBPS(0)" << 9600;
        QTest::newRow("ser2net rfc2217 19200") << Server::Ser2netRfc2217 << "MenuBPS(2)" << 19200;
        QTest::newRow("kvx400-sim --listen raw") << Server::SimRaw << "MenuBPS(0)" << 9600;
        QTest::newRow("kvx400-sim --listen rfc2217 38400") << Server::SimRfc2217 << "MenuBPS(4)" << 38400;
    }
    void onlineThroughADeviceServer() {
        QFETCH(Server, server);
        QFETCH(QString, baudItem);
        QFETCH(int, baud);
        const bool viaSer2net = server == Server::Ser2netRaw || server == Server::Ser2netRfc2217;
        if (viaSer2net && !Ser2net::Missing().isEmpty()) QSKIP(qPrintable(Ser2net::Missing()));
        std::unique_ptr<Ser2net> s2n;
        std::unique_ptr<SimProcess> sim;
        QString endpoint, error;
        WindowRig rig({}, [&](DeviceMap& devices, const sim::PtyHost& host) {
            if (viaSer2net) {
                s2n = std::make_unique<Ser2net>(
                    host.SlavePath(), server == Server::Ser2netRaw ? Ser2net::Kind::Raw : Ser2net::Kind::Rfc2217);
                if (s2n->Start(&error)) endpoint = s2n->Endpoint();
            } else {
                sim = std::make_unique<SimProcess>(server == Server::SimRfc2217);
                endpoint = sim->endpoint;
            }
            devices.MapAll(endpoint);
        });
        QVERIFY2(!endpoint.isEmpty(), qPrintable(error));
        QCOMPARE(rig.Find<QAction>("MenuCOM(1)")->statusTip(), "COM1 opens " + endpoint);
        QVERIFY(rig.ClickMenu("MenuBaud", qPrintable(baudItem)));
        QVERIFY(rig.GoOnline(15000));
        QVERIFY(rig.Title().endsWith(QStringLiteral("At %1 Online").arg(baud)));
        QVERIFY2(StatusText(rig).startsWith(QStringLiteral("Online | %1 at %2").arg(endpoint).arg(baud)),
                 qPrintable(StatusText(rig)));
        QCOMPARE(rig.link().Picture(), LinkPicture::Good);
        QVERIFY(rig.messages.boxes.isEmpty());
        // Through RFC 2217 the rate of the Baud menu is the rate of the unit's line.
        if (server == Server::Ser2netRfc2217) QCOMPARE(LineSpeed(rig.host->SlavePath()), speed_t(B19200));
    }

    void connectionKilledWhileOnlineComesBack_data() {
        QTest::addColumn<Ser2net::Kind>("kind");
        QTest::newRow("raw") << Ser2net::Kind::Raw;
        QTest::newRow("rfc2217") << Ser2net::Kind::Rfc2217;
    }
    void connectionKilledWhileOnlineComesBack() {
        QFETCH(Ser2net::Kind, kind);
        if (!Ser2net::Missing().isEmpty()) QSKIP(qPrintable(Ser2net::Missing()));
        std::unique_ptr<Ser2net> s2n;
        QString error;
        bool serving = false;
        WindowRig rig({}, [&](DeviceMap& devices, const sim::PtyHost& host) {
            s2n = std::make_unique<Ser2net>(host.SlavePath(), kind);
            serving = s2n->Start(&error);
            devices.MapAll(s2n->Endpoint());
        });
        QVERIFY2(serving, qPrintable(error));
        QVERIFY(rig.GoOnline(15000));
        rig.RealTime();
        auto* start = rig.Find<QPushButton>("StartBut");

        QSignalSpy failed(&rig.link(), &Link::portFailed);
        s2n->Kill();
        QVERIFY(failed.wait(3000));
        QVERIFY2(StatusText(rig).startsWith("Link lost, waiting for the device | "), qPrintable(StatusText(rig)));
        QVERIFY(StatusText(rig).contains(s2n->Endpoint() + " at 9600"));
        QVERIFY(!rig.Tabs()->isEnabled());
        QVERIFY(rig.Title().endsWith(" Offline"));
        QVERIFY(start->accessibleDescription().endsWith("Waiting for the device to start again."));

        // A fault reset asked for while the line is gone is not sent when it is back.
        PollClock polls(rig.link());
        rig.Find<QPushButton>("ResetBut")->click();
        // The device server stays away for a try or two: each is refused, and the pause grows.
        Reconnector& again = rig.window->features().Reconnect();
        QTRY_VERIFY_WITH_TIMEOUT(again.Tries() >= 2 && !rig.window->Connection().Running(), 5000);
        QVERIFY2(StatusText(rig).contains("tries, the last: 127.0.0.1:" + QString::number(s2n->Port()) +
                                          " refused the connection"),
                 qPrintable(StatusText(rig)));
        QCOMPARE(again.RetryTimer().interval(), Reconnector::PauseAfter(again.Tries()));
        QVERIFY(again.RetryTimer().interval() > Reconnector::kFirstPauseMs);
        QVERIFY2(s2n->Start(&error), qPrintable(error));

        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        QVERIFY(online.wait(20000));
        QVERIFY(rig.Tabs()->isEnabled());
        QVERIFY(rig.Title().endsWith(" Online"));
        QVERIFY2(StatusText(rig).startsWith("Online | " + s2n->Endpoint()), qPrintable(StatusText(rig)));
        QVERIFY(!start->accessibleDescription().contains("Link lost"));
        QVERIFY(rig.messages.boxes.isEmpty());
        // The first frame after the loss is the poll of Start: no jog, no one-shot request.
        QVERIFY(!polls.lines.isEmpty());
        QCOMPARE(TxPayload(polls.lines.first()), QStringList({"31", "00", "00", "00", "00", "00", "00", "00"}));

        // Polling again at 10 Hz.
        polls.times.clear();
        QTRY_VERIFY_WITH_TIMEOUT(polls.times.size() >= 21, 4000);
        const double span = double(polls.times.back() - polls.times.front());
        QVERIFY2(span > 1800 && span < 2300, qPrintable(QString::number(span)));
        QVERIFY2(polls.MedianPeriod() >= 95 && polls.MedianPeriod() <= 105, qPrintable(QString::number(polls.MedianPeriod())));
        QCOMPARE(rig.link().Picture(), LinkPicture::Good);
    }

    // A server that takes the connection but never speaks the COM port option:
    // the window goes on meanwhile (the menus work, the status bar says
    // Connecting), then the box names the port and the reason.
    void connectingNeverHoldsUpTheWindow() {
        sim::TcpHost raw(sim::TcpHost::Mode::Raw);
        QString error;
        QVERIFY2(raw.Listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
        const QString endpoint = QStringLiteral("rfc2217://127.0.0.1:%1").arg(raw.Port());
        WindowRig rig({}, [&](DeviceMap& devices, const sim::PtyHost&) { devices.MapAll(endpoint); });
        rig.port.SetConnectTimeout(1500);
        rig.window->MenuCOMClick(2);
        rig.Start();
        QVERIFY(rig.messages.boxes.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(raw.Connections() == 1, 1000);
        QVERIFY2(StatusText(rig).startsWith("Connecting | " + endpoint + " at 9600"), qPrintable(StatusText(rig)));
        QVERIFY(rig.ClickMenu("MenuBaud", "MenuBPS(1)"));
        QVERIFY(rig.Title().endsWith("Using COM2 At 14400"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.messages.boxes.size(), 1, 3000);
        QCOMPARE(rig.messages.boxes[0].title, QString("Could Not Open COM2"));
        QVERIFY2(rig.messages.boxes[0].detail.contains("Device: " + endpoint) &&
                     rig.messages.boxes[0].detail.contains("gave no COM port (RFC 2217) answer within 1.5 s"),
                 qPrintable(rig.messages.boxes[0].detail));
        QVERIFY(!rig.link().IsOpen());
        QVERIFY(!rig.window->Connection().Running());
        // No loss, so nothing starts by itself.
        QVERIFY(!rig.window->features().Reconnect().Waiting());
    }

    // A USB adapter pulled and plugged back: its by-id name points at the new
    // device. Switched off in the Port menu, the waiting ends.
    void adapterBackUnderTheSameName() {
        QTemporaryDir byId;
        const QString name = byId.filePath("usb-kvx400-if00");
        WindowRig rig({}, [&](DeviceMap& devices, const sim::PtyHost& host) {
            QFile::link(host.SlavePath(), name);
            devices.MapAll(name);
        });
        QVERIFY(rig.GoOnline());
        QSignalSpy failed(&rig.link(), &Link::portFailed);
        rig.host.reset();
        QFile::remove(name);
        QVERIFY(failed.wait(3000));
        Reconnector& again = rig.window->features().Reconnect();
        QTRY_VERIFY_WITH_TIMEOUT(again.Tries() >= 1 && !rig.window->Connection().Running(), 3000);
        QVERIFY2(StatusText(rig).contains("Link lost, waiting for the device") && StatusText(rig).contains(name),
                 qPrintable(StatusText(rig)));

        QString error;
        rig.host = sim::StartSimulation({}, &error);
        QVERIFY2(rig.host, qPrintable(error));
        QVERIFY(QFile::link(rig.host->SlavePath(), name));
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        QVERIFY(online.wait(12000));
        QVERIFY(rig.Title().endsWith(" Online"));
        QVERIFY(rig.messages.boxes.isEmpty());

        // Off: a loss leaves the window offline until Start.
        QVERIFY(rig.ClickMenu("MenuPort", "MenuReconnect"));
        QVERIFY(!rig.Find<QAction>("MenuReconnect")->isChecked());
        rig.host.reset();
        QFile::remove(name);
        QVERIFY(failed.wait(3000));
        QVERIFY(!again.Waiting());
        QVERIFY(!again.RetryTimer().isActive());
        QVERIFY2(StatusText(rig).endsWith("press Start to reconnect"), qPrintable(StatusText(rig)));
    }
};

QTEST_MAIN(TestNetworkLink)
#include "test_network_link.moc"
