// The pads and the moves against the virtual unit over a pseudo-terminal, on the
// real serial path: each move arrives where it was asked to, a drag and the arrow
// keys move the unit and the position displays follow, a release stops it with
// the next poll, and a one-camera unit gets no second-camera pads.
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

#include <cmath>

#include "support/hex.h"
#include "support/window_rig.h"
#include "widgets/led_display.h"
#include "widgets/spin_button.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// The window against the virtual unit (WindowRig), online and active:
//   QVERIFY(rig.Online());  QVERIFY(rig.EnterDestination(12.5, -3));  QVERIFY(rig.Replies(2));
struct MotionOnline : WindowRig {
    explicit MotionOnline(sim::SimOptions options = {}) : WindowRig(options) {}

    bool Online() const { return ShowActive() && GoOnline(); }
    QString Led(const char* name) const { return Find<LedDisplay>(QString::fromLatin1(name))->text(); }
    double LedValue(const char* name) const { return Find<LedDisplay>(QString::fromLatin1(name))->value(); }
    // Enters a value on a destination display digit by digit, as an operator would.
    bool Enter(const char* buttons, const char* clear, double value) const {
        if (!Click(QString::fromLatin1(clear))) return false;
        const long hundredths = std::lround(std::abs(value) * 100.0);
        long scale = 10000;
        for (int i = 4; i >= 0; --i, scale /= 10) {
            auto* b = Find<SpinButton>(QStringLiteral("%1(%2)").arg(QString::fromLatin1(buttons)).arg(i));
            const QPoint at = b->halfRect(value < 0 ? SpinButton::Half::Down : SpinButton::Half::Up).center();
            for (long n = (hundredths / scale) % 10; n > 0; --n) QTest::mouseClick(b, Qt::LeftButton, {}, at);
        }
        return true;
    }
    bool EnterDestination(double pan, double tilt) const {
        return Enter("PanDesBut", "ClrLEDBut(0)", pan) && Enter("TiltDesBut", "ClrLEDBut(1)", tilt);
    }
    // Waits for n more good replies.
    bool Replies(int n) const {
        QSignalSpy spy(&link(), &Link::replyHandled);
        while (spy.count() < n)
            if (!spy.wait(2000)) return false;
        return true;
    }
};

}  // namespace

class TestMotionE2E : public QObject {
    Q_OBJECT
private slots:
    void eachMoveArrivesWhereAsked() {
        MotionOnline rig;
        QVERIFY(rig.Online());
        QVERIFY(ClickTab(rig.Tabs(), 1));
        QCOMPARE(rig.Led("PanDesLED"), QStringLiteral("0.00"));  // the entry starts at the position
        QCOMPARE(rig.window->Shared().SoftLimitCW, 170.0f);     // the unit's limits bound it

        QVERIFY(rig.EnterDestination(12.34, -5.0));
        QVERIFY(rig.Click("AbsoBut"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanPosLED"), QStringLiteral("12.34"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("TiltPosLED"), QStringLiteral("-5.00"), 5000);
        QCOMPARE(rig.Led("PDesLed"), QStringLiteral("12.34"));

        // The delta is added by the unit to where it stands.
        QVERIFY(rig.EnterDestination(5.0, 2.5));
        QVERIFY(rig.Click("DeltaBut"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanPosLED"), QStringLiteral("17.34"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("TiltPosLED"), QStringLiteral("-2.50"), 5000);

        // Holding tilt: only pan moves.
        QVERIFY(rig.EnterDestination(-20.0, 10.0));
        QVERIFY(rig.Click("HoldTiltCheck"));
        QVERIFY(rig.Click("AbsoBut"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanPosLED"), QStringLiteral("-20.00"), 5000);
        QCOMPARE(rig.Led("TiltPosLED"), QStringLiteral("-2.50"));
        QVERIFY(rig.Click("HoldTiltCheck"));
        QVERIFY(!rig.Find<QCheckBox>(QStringLiteral("HoldTiltCheck"))->isChecked());

        QVERIFY(rig.Click("CenterBut"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanPosLED"), QStringLiteral("0.00"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("TiltPosLED"), QStringLiteral("0.00"), 5000);

        // With the lenses.
        const int lens[4] = {50, 60, 70, 80};
        for (int i = 0; i < 4; ++i) rig.Find<QScrollBar>(QStringLiteral("ZFScroll(%1)").arg(i))->setValue(lens[i]);
        QVERIFY(rig.Click("AbsoZFBut"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanPosLED"), QStringLiteral("-20.00"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("TiltPosLED"), QStringLiteral("10.00"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.LedValue("F2LED"), 80.0, 5000);
        QCOMPARE(rig.LedValue("Z1LED"), 50.0);

        // Home is preset 31 of the demo unit: the centre, focus at 128.
        QVERIFY(rig.Click("HomeBut"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanPosLED"), QStringLiteral("0.00"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("TiltPosLED"), QStringLiteral("0.00"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.LedValue("F1LED"), 128.0, 5000);
    }

    void dragJogsAndReleaseStopsWithTheNextPoll() {
        MotionOnline rig;
        QVERIFY(rig.Online());
        QCOMPARE(rig.Find<QLabel>(QStringLiteral("Label3"))->text(), QStringLiteral("Jog Pan And Tilt"));
        QWidget* pad = rig.Find<QWidget>(QStringLiteral("JogBox"));
        QVERIFY(pad->isVisible());
        // Right of the centre, on the tilt centre row: pan right only.
        QTest::mousePress(pad, Qt::LeftButton, {}, {150, 97});
        QTest::mouseMove(pad, {160, 97});
        QTRY_VERIFY_WITH_TIMEOUT(rig.LedValue("PanPosLED") > 1.0, 5000);
        QCOMPARE(rig.Led("TiltPosLED"), QStringLiteral("0.00"));

        QSignalSpy sent(&rig.link(), &Link::txLine);
        QTest::mouseRelease(pad, Qt::LeftButton, {}, {160, 97});
        QVERIFY(sent.wait(2000));
        QCOMPARE(TxPayload(sent.first().first().toString()), QString("31 80 00 00 00 00 00 00").split(' '));
        // The reply to that poll is the last position that changes.
        QVERIFY(rig.Replies(2));
        const QString stopped = rig.Led("PanPosLED");
        QVERIFY(rig.Replies(5));
        QCOMPARE(rig.Led("PanPosLED"), stopped);
    }

    void arrowKeysJogAndStop() {
        MotionOnline rig;
        QVERIFY(rig.Online());
        QWidget* pad = rig.Find<QWidget>(QStringLiteral("JogBox"));
        pad->setFocus();
        QVERIFY(pad->hasFocus());
        QTest::keyPress(pad, Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(rig.LedValue("TiltPosLED") < -1.0, 5000);
        QTest::keyRelease(pad, Qt::Key_Down);
        QVERIFY(rig.Replies(2));
        const QString stopped = rig.Led("TiltPosLED");
        QVERIFY(rig.Replies(5));
        QCOMPARE(rig.Led("TiltPosLED"), stopped);
        QCOMPARE(rig.Led("PanPosLED"), QStringLiteral("0.00"));
    }

    void oneCameraUnitHasNoSecondCameraPads() {
        sim::SimOptions options;
        options.cameraConfig = 1;
        MotionOnline rig(options);
        QVERIFY(rig.Online());
        for (const char* name : {"ZoomBox2", "FocusBox2", "ZFScroll(2)", "ZFScroll(3)", "ZFLabel(2)", "ZFLabel(3)",
                                 "Label2(46)", "Label2(55)"})
            QVERIFY2(rig.Find<QWidget>(QString::fromLatin1(name))->isHidden(), name);
        for (const char* name : {"ZoomBox1", "FocusBox1", "ZFScroll(0)", "Label2(35)"})
            QVERIFY2(!rig.Find<QWidget>(QString::fromLatin1(name))->isHidden(), name);
    }
};

QTEST_MAIN(TestMotionE2E)
#include "test_motion_e2e.moc"
