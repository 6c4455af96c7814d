// Start against the virtual unit over a real pseudo-terminal: going online, a
// silent unit, a port that cannot be opened, a bad reply as the first answer,
// and the one-camera layout.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "status/startup_registry.h"
#include "support/hex.h"
#include "support/window_rig.h"
#include "widgets/led_display.h"

using namespace kvx;
using namespace kvx::test;
using Rig = WindowRig;

namespace {
// The code and first data byte of every frame but the polls, as "81 80".
QStringList CommandFrames(const QStringList& txLines) {
    QStringList out;
    for (const QString& line : txLines) {
        const QStringList payload = TxPayload(line);
        if (payload.isEmpty() || payload[0] == "31") continue;
        out << payload.mid(0, 2).join(' ');
    }
    return out;
}
}  // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    // Started from the keyboard, the window comes online with the keyboard on
    // the jog pad, whose arrow keys then jog.
    void theKeyboardIsOnTheJogPadOnceOnline() {
        Rig rig;
        rig.window->show();
        rig.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        QTest::keySequence(rig.window.get(), QKeySequence(QStringLiteral("Alt+S")));
        QVERIFY(online.wait(15000));
        auto* pad = rig.Find<QWidget>(QStringLiteral("JogBox"));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), pad, 2000);
        QTest::keyPress(pad, Qt::Key_Left);
        QVERIFY(rig.window->features().Jog().JogBytes[0] > 0);
        QTest::keyRelease(pad, Qt::Key_Left);
        QCOMPARE(rig.window->features().Jog().JogBytes[0], std::uint8_t(0));
    }

    // The whole sequence, its captions and its frames.
    void goesOnline() {
        Rig rig;
        QVERIFY(rig.host);
        QElapsedTimer clock;
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        QSignalSpy tx(&rig.link(), &Link::txLine);
        // The progress line and title as each frame goes out.
        QStringList progress;
        auto* line2 = rig.window->findChild<QLabel*>("Label2(1)");
        QVERIFY(line2);
        connect(&rig.window->link(), &Link::txLine, this, [&] {
            const QString now = line2->text() + (rig.Title().endsWith(" Initializing Camera") ? " (camera)" : "");
            if (progress.isEmpty() || progress.last() != now) progress << now;
        });
        clock.start();
        rig.Start();
        QVERIFY(rig.Title().endsWith(" Initializing Pan & Tilt"));
        QVERIFY(!rig.Tabs()->isEnabled());
        QVERIFY(online.wait(15000));
        qInfo("online %lld ms after Start", qlonglong(clock.elapsed()));
        QCOMPARE(rig.Title(), QString("KVX-400 Remote Control Emulator Ver 2.00 Using COM1 At 9600 Online"));
        QVERIFY(rig.Tabs()->isEnabled());
        QCOMPARE(rig.Tabs()->currentIndex(), 0);
        QVERIFY(rig.window->Shared().SettingsLive);
        QCOMPARE(rig.window->link().Picture(), LinkPicture::Good);
        QVERIFY(rig.messages.boxes.isEmpty());
        QCOMPARE(progress, (QStringList{"Pan/Tilt", "Offsets", "Limits", "Presets", "Tours", "Setup",
                                        "Camera (camera)"}));
        QCOMPARE(rig.window->findChild<QLabel*>("Label2(0)")->text(), QString("Pan"));
        QCOMPARE(line2->text(), QString("Tilt"));
        // Polling goes on once online.
        QTRY_VERIFY_WITH_TIMEOUT(rig.window->link().LastReplyCode() == 0x31, 1000);

        // Every start-up step went out in the table's order, each with its first
        // request (code and first byte).
        const std::pair<const char*, const char*> firstFrames[] = {
            {"QueryOffsets", "85"},       {"QuerySoftLimit(0)", "81 80"}, {"QuerySoftLimit(1)", "81 81"},
            {"QuerySoftLimit(2)", "81 82"}, {"QuerySoftLimit(3)", "81 83"}, {"ReloadPresets", "40 00"},
            {"TourSel", "56 00"},         {"GetCenBut", "90"},            {"GetRateBut", "92 80"},
            {"GetPStepBut", "A1 80"},     {"GetTStepBut", "A2 80"},       {"GetCMaxBut", "9C 80"},
            {"GetIMaxBut", "9C C0"},      {"GetTOBut", "96 80"},          {"GetRevBut", "95 80"},
            {"GetHeatBut", "97 80"},      {"RevBut", "9A"},               {"GetEncBut", "A5 80"},
            {"GetLensBut", "61 80"},      {"GetCamBut", "60 80"},         {"GetCamTOBut", "65 80"},
            {"CmdVideoConfig", "64 80"},  {"CmdAngleDisplay", "70 80"},   {"CmdNameDisplay", "71 80"},
        };
        QCOMPARE(std::size(firstFrames), StartupRegistry::Table().size());
        QStringList sent;
        for (const auto& args : tx) sent << args.at(0).toString();
        const QStringList frames = CommandFrames(sent);
        qsizetype at = 0;
        for (std::size_t i = 0; i < std::size(firstFrames); ++i) {
            const auto& [name, want] = firstFrames[i];
            QCOMPARE(StartupRegistry::Table()[i].name, std::string_view(name));
            const qsizetype found = frames.indexOf(QString::fromLatin1(want), at);
            QVERIFY2(found >= 0, qPrintable(QString("%1 (%2) missing after frame %3 of %4")
                                               .arg(QString::fromLatin1(name), QString::fromLatin1(want))
                                               .arg(at)
                                               .arg(frames.join(", "))));
            at = found + 1;
        }
    }

    // A unit that answers one kind of request with a stray status reply (a late
    // answer to an earlier poll) instead of its own: each wait for that reply
    // ends at its deadline, Start goes online, and the poll runs at 10 Hz after.
    void strayReplyDoesNotStallStart_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("tour count") << 0x56;
        QTest::newRow("tour entry") << 0x51;
        QTest::newRow("preset") << 0x40;
        QTest::newRow("offsets") << 0x85;
        QTest::newRow("soft limit") << 0x81;
        QTest::newRow("setup query") << 0x92;
        QTest::newRow("camera query") << 0x60;
    }
    void strayReplyDoesNotStallStart() {
        QFETCH(int, code);
        sim::SimOptions options;
        options.faults.strayReplyFor = code;
        Rig rig(options);
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        rig.Start();
        // 32 preset requests at their deadline at most, with room to spare.
        QVERIFY(online.wait(40000));
        QVERIFY(!rig.link().BusyFlag());
        QSignalSpy tx(&rig.link(), &Link::txLine);
        QTRY_VERIFY_WITH_TIMEOUT(tx.size() >= 10, 5000);
        for (const auto& args : tx) QVERIFY2(TxPayload(args.at(0).toString()).value(0) == "31", "a poll each tick");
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
        connect(&rig.window->Connection(), &ConnectionSequence::oneCameraLayout, this,
                [&] { framesBeforeLayout << rig.window->link().TXData(); });
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        rig.Start();
        QVERIFY(online.wait(5000));
        QCOMPARE(rig.window->findChild<QLabel*>("Label1(16)")->text(), caption);
        QCOMPARE(framesBeforeLayout.size(), oneCamera ? 1 : 0);
        if (oneCamera) QVERIFY2(framesBeforeLayout[0].startsWith("02 00 31"), qPrintable(framesBeforeLayout[0]));
        QCOMPARE(rig.window->findChild<LedDisplay*>("Z2LED")->isHidden(), oneCamera);
        QCOMPARE(rig.window->findChild<QLabel*>("Label1(9)")->isHidden(), oneCamera);
    }

};

QTEST_MAIN(TestConnection)
#include "test_connection.moc"
