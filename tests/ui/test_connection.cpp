// Start against the virtual unit over a real pseudo-terminal: going online, a
// silent unit, a port that cannot be opened, a bad reply as the first answer,
// and the one-camera layout.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "link/qt_serial_port.h"
#include "sim/pty_host.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"
#include "widgets/led_display.h"

using namespace kvx;
using namespace kvx::test;

namespace {
// A main window on the real serial path, with COM1 mapped to a virtual unit.
struct Rig {
    explicit Rig(sim::SimOptions options = {}) {
        QString error;
        host = sim::StartSimulation(options, &error);
        if (host) devices.MapAll(host->SlavePath());
        window = std::make_unique<MainWindow>(port, devices, messages, dir.filePath("KVX400.BIN"));
    }
    QString Title() const { return window->windowTitle(); }
    QTabWidget* Tabs() const { return window->findChild<QTabWidget*>("SSTab1"); }
    void Start() const { window->findChild<QPushButton*>("StartBut")->click(); }

    QTemporaryDir dir;
    std::unique_ptr<sim::PtyHost> host;
    DeviceMap devices;
    QtSerialPort port;
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;
};
}  // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void goesOnline() {
        Rig rig;
        QVERIFY(rig.host);
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        // The progress line and title as each frame goes out.
        QStringList progress;
        auto* line2 = rig.window->findChild<QLabel*>("Label2(1)");
        QVERIFY(line2);
        connect(&rig.window->link(), &Link::txLine, this, [&] {
            const QString now = line2->text() + (rig.Title().endsWith(" Initializing Camera") ? " (camera)" : "");
            if (progress.isEmpty() || progress.last() != now) progress << now;
        });
        rig.Start();
        QVERIFY(rig.Title().endsWith(" Initializing Pan & Tilt"));
        QVERIFY(!rig.Tabs()->isEnabled());
        QVERIFY(online.wait(5000));
        QCOMPARE(rig.Title(), QString("KVX-400 Remote Control Emulator Ver 2.00 Using COM1 At 9600 Online"));
        QVERIFY(rig.Tabs()->isEnabled());
        QCOMPARE(rig.Tabs()->currentIndex(), 0);
        QVERIFY(rig.window->Shared().SettingsLive);
        QCOMPARE(rig.window->link().Picture(), LinkPicture::Good);
        QVERIFY(rig.messages.boxes.isEmpty());
        QCOMPARE(progress, (QStringList{"Pan/Tilt", "Offsets", "Limits", "Camera (camera)"}));
        QCOMPARE(rig.window->findChild<QLabel*>("Label2(0)")->text(), QString("Pan"));
        QCOMPARE(line2->text(), QString("Tilt"));
        // Polling goes on once online.
        QTRY_VERIFY_WITH_TIMEOUT(rig.window->link().LastReplyCode() == 0x31, 1000);
    }

    void positionDisplaysFollowAMove() {
        Rig rig;
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        rig.Start();
        QVERIFY(online.wait(5000));
        auto* pan = rig.window->findChild<LedDisplay*>("PanPosLED");
        auto* pDes = rig.window->findChild<LedDisplay*>("PDesLed");
        QVERIFY(pan && pDes);
        // Absolute move to pan 3.00, tilt 0.00: 0x33, pan and tilt low byte first.
        rig.window->link().SendCommand({0x33, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00});
        QTRY_COMPARE_WITH_TIMEOUT(pDes->value(), 3.0, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(pan->value(), 3.0, 3000);
    }

    void controllerModelShapesTheWindow_data() {
        QTest::addColumn<int>("config");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("oneCamera");
        QTest::newRow("two cameras") << 0 << "KVX-400" << false;
        QTest::newRow("one camera") << 1 << "KVX-100" << true;
        QTest::newRow("unknown 2") << 2 << "Unknown" << false;
        QTest::newRow("unknown 3") << 3 << "Unknown" << false;
    }
    void controllerModelShapesTheWindow() {
        QFETCH(int, config);
        QFETCH(QString, caption);
        QFETCH(bool, oneCamera);
        sim::SimOptions options;
        options.cameraConfig = std::uint8_t(config);
        Rig rig(options);
        // The layout must be applied before the offsets are asked for.
        QStringList framesBeforeLayout;
        auto& steps = rig.window->Connection().Steps();
        const auto apply = steps.ApplyOneCameraLayout;
        steps.ApplyOneCameraLayout = [&] {
            framesBeforeLayout << rig.window->link().TXData();
            apply();
        };
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        rig.Start();
        QVERIFY(online.wait(5000));
        QCOMPARE(rig.window->findChild<QLabel*>("Label1(16)")->text(), caption);
        QCOMPARE(framesBeforeLayout.size(), oneCamera ? 1 : 0);
        if (oneCamera) QVERIFY2(framesBeforeLayout[0].startsWith("02 00 31"), qPrintable(framesBeforeLayout[0]));
        QCOMPARE(rig.window->findChild<LedDisplay*>("Z2LED")->isHidden(), oneCamera);
        QCOMPARE(rig.window->findChild<QLabel*>("Label1(9)")->isHidden(), oneCamera);
    }

    // The port failing half way through the start-up reads ends the run without
    // going online and without a box; closing the window while connecting shows none.
    void linkLostDuringStartUp() {
        Rig rig;
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        QSignalSpy failed(&rig.window->Connection(), &ConnectionSequence::connectionFailed);
        rig.window->Connection().Steps().QuerySoftLimits = [&rig]() -> QCoro::Task<> {
            rig.window->link().Close();
            co_return;
        };
        rig.Start();
        QVERIFY(failed.wait(3000));
        QCOMPARE(online.size(), 0);
        QVERIFY(!rig.Tabs()->isEnabled());
        QCOMPARE(rig.window->findChild<QLabel*>("Label2(1)")->text(), QString("Tilt"));
        QVERIFY(rig.messages.boxes.isEmpty());
        QCOMPARE(rig.window->cursor().shape(), Qt::ArrowCursor);

        sim::SimOptions silent;
        silent.faults.silent = true;
        Rig closing(silent);
        closing.Start();
        QTest::qWait(300);
        closing.window.reset();
        QTest::qWait(2600);
        QVERIFY(closing.messages.boxes.isEmpty());
    }

    void silentUnitGivesUpAfterTheDelay() {
        sim::SimOptions options;
        options.faults.silent = true;
        Rig rig(options);
        QSignalSpy failed(&rig.window->Connection(), &ConnectionSequence::connectionFailed);
        QElapsedTimer clock;
        clock.start();
        rig.Start();
        QVERIFY(failed.wait(4000));
        const auto elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 2400 && elapsed <= 3000, qPrintable(QString::number(elapsed)));
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.messages.boxes[0].title, QString("Could Not Establish Connection"));
        QCOMPARE(rig.messages.boxes[0].text,
                 QString("There was a problem establishing a connection. Please check your port selection and "
                         "baud rate and try again."));
        QVERIFY(!rig.window->link().IsOpen());
        QVERIFY(!rig.window->link().Timer2().isActive());
        QVERIFY(rig.Title().endsWith(" Initializing Pan & Tilt"));
        QVERIFY(!rig.Tabs()->isEnabled());
    }

    void portThatCannotBeOpened() {
        Rig rig;
        rig.devices.MapAll("/dev/kvx400-no-such-device");
        rig.window->MenuCOMClick(3);
        rig.Start();
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.messages.boxes[0].title, QString("Could Not Open COM3"));
        QCOMPARE(rig.messages.boxes[0].text,
                 QString("There was a problem opening the serial port. Please check your port selection under "
                         "'Port' and try again."));
        QVERIFY(rig.messages.boxes[0].detail.contains("/dev/kvx400-no-such-device"));
        QVERIFY(!rig.window->link().IsOpen());
        QVERIFY(rig.Title().endsWith("At 9600"));
    }

    void badReplyStillCountsAsTheAnswer() {
        sim::SimOptions options;
        options.faults.corruptLrcEvery = 1;
        Rig rig(options);
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        QSignalSpy failed(&rig.window->Connection(), &ConnectionSequence::connectionFailed);
        rig.Start();
        QVERIFY(online.wait(5000));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(rig.window->link().Picture(), LinkPicture::Error);
    }

    void startAgainWhileOnlineReconnects() {
        Rig rig;
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        rig.Start();
        QVERIFY(online.wait(5000));
        rig.Start();
        QVERIFY(rig.Title().endsWith(" Initializing Pan & Tilt"));
        QVERIFY(online.wait(5000));
        QCOMPARE(online.size(), 2);
        QVERIFY(rig.messages.boxes.isEmpty());
    }
};

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
