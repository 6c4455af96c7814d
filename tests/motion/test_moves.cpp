// The "Move To" page in the window: each move button sends its frame in the next
// slot and nothing else; the destination entry steps within the soft limits (pan
// free while unlimited) and follows the unit on a resync; the lens scroll bars
// only show their values; the one-camera layout hides the second camera's.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "motion/motion_rig.h"
#include "status/connection_sequence.h"
#include "widgets/digit_spinner.h"
#include "widgets/led_display.h"
#include "widgets/spin_button.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// The window on the "Move To" page (MotionRig) with soft limits of +-170 and
// +-80 degrees, its spin buttons clicked by halves and its check boxes by hand.
struct MovesRig : MotionRig {
    // Each limit is written straight into the shared state, so a test can step the entries without
    // a status reply or any other frame first. With limits of 0, as entryStaysWithinTheSoftLimits
    // sets them, the entries could not leave 0.00 and none of the other destinations could be
    // entered.
    MovesRig() : MotionRig(1) {
        SharedState& s = window.Shared();
        s.SoftLimitCW = 170.0f;
        s.SoftLimitCCW = -170.0f;
        s.SoftLimitUp = 80.0f;
        s.SoftLimitDown = -80.0f;
    }
    LedDisplay* Led(const char* name) const { return Find<LedDisplay>(QString::fromLatin1(name)); }
    // Clicks the upper or lower half of spin button name(index), n times.
    void Spin(const char* name, int index, bool up, int n = 1) const {
        // The index picks the decimal place: 0 steps by 0.01, 1 by 0.1, 2 by 1, 3 by 10 and 4 by
        // 100. The upper half adds and the lower half subtracts, so Spin("TiltDesBut", 2, false,
        // 5) takes 0.00 to -5.00. An unknown name is not checked for here.
        auto* b = Find<SpinButton>(QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(index));
        const QPoint at = b->halfRect(up ? SpinButton::Half::Up : SpinButton::Half::Down).center();
        for (int i = 0; i < n; ++i) QTest::mouseClick(b, Qt::LeftButton, {}, at);
    }
    // Clicks the check box when it shows the other state.
    bool Check(const char* name, bool on) const {
        auto* box = Find<QCheckBox>(QString::fromLatin1(name));
        // A box already in the wanted state is left alone, since a click would toggle it away.
        // Otherwise the state is read again after the click, so a click that did not take effect
        // returns false and fails the caller's QVERIFY.
        return box->isChecked() == on || (ClickOption(box) && box->isChecked() == on);
    }
};

}  // namespace

// QtTest runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, running it once per row. Each run builds its own MovesRig, so entries, holds and queued
// moves do not carry over.
class TestMoves : public QObject {
    Q_OBJECT
private slots:
    // Pan and tilt travel as hundredths of a degree in three bytes, low byte first, in two's
    // complement. 12.34 is 1234 = 0x0004D2, sent as D2 04 00, and -5.00 is -500 = 0xFFFE0C, sent
    // as 0C FE FF. A held axis carries 9F 86 01 in place of its entry.
    void eachButtonSendsItsFrameInTheNextSlot_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("holdPan");
        QTest::addColumn<bool>("holdTilt");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("AbsoBut, hold pan") << "AbsoBut" << true << false << QByteArray("33 9F 86 01 0C FE FF");
        QTest::newRow("AbsoBut") << "AbsoBut" << false << false << QByteArray("33 D2 04 00 0C FE FF");
        QTest::newRow("AbsoBut, hold tilt") << "AbsoBut" << false << true << QByteArray("33 D2 04 00 9F 86 01");
        QTest::newRow("AbsoZFBut, hold pan, lenses 0") << "AbsoZFBut" << true << false
                                                       << QByteArray("3A 9F 86 01 0C FE FF 00 00 00 00");
        // Both holds are checked here, yet both entered values go out: a hold applies to the
        // absolute moves only.
        QTest::newRow("DeltaBut ignores the holds") << "DeltaBut" << true << true << QByteArray("34 D2 04 00 0C FE FF");
        // The centre and home frames are a single byte, so neither the entered destination nor a
        // checked hold shows up in them.
        QTest::newRow("CenterBut") << "CenterBut" << true << false << QByteArray("35");
        QTest::newRow("HomeBut") << "HomeBut" << false << true << QByteArray("36");
    }
    void eachButtonSendsItsFrameInTheNextSlot() {
        QFETCH(QString, button);
        QFETCH(bool, holdPan);
        QFETCH(bool, holdTilt);
        QFETCH(QByteArray, payload);
        MovesRig rig;
        // 12.34 and -5.00 entered digit by digit.
        rig.Spin("PanDesBut", 3, true);
        // The clicks add up place by place: 10, then 2 x 1, 3 x 0.1 and 4 x 0.01 give 12.34.
        rig.Spin("PanDesBut", 2, true, 2);
        rig.Spin("PanDesBut", 1, true, 3);
        rig.Spin("PanDesBut", 0, true, 4);
        rig.Spin("TiltDesBut", 2, false, 5);
        QCOMPARE(rig.Led("PanDesLED")->text(), QStringLiteral("12.34"));
        QCOMPARE(rig.Led("TiltDesLED")->text(), QStringLiteral("-5.00"));
        QVERIFY(rig.Check("HoldPanCheck", holdPan));
        QVERIFY(rig.Check("HoldTiltCheck", holdTilt));
        // Stepping the entries and checking the holds must not send anything; only a move button
        // does.
        QVERIFY(rig.port.writes.empty());

        rig.Button(button)->click();
        QVERIFY(rig.port.writes.empty());  // it waits for its slot
        // The expected frame is built from the payload by the rig's Request, so the rows list
        // payload bytes only.
        QCOMPARE(ToHex(rig.Tick()), ToHex(rig.Request(payload.constData())));
        // A move is sent once. If it stayed queued, this second tick would repeat it instead of
        // polling.
        QCOMPARE(ToHex(rig.Tick()), ToHex(rig.Request("31 00 00 00 00 00 00 00")));  // then polls again
    }

    // A destination typed on the entries' displays goes out with the move,
    // entered by Return or by the click on the move button, which takes the
    // keyboard from the entry.
    void typedDestinationGoesOut_data() {
        QTest::addColumn<bool>("pressReturn");
        QTest::newRow("Return") << true;
        QTest::newRow("the click on the button") << false;
    }
    void typedDestinationGoesOut() {
        QFETCH(bool, pressReturn);
        MovesRig rig;
        LedDisplay* pan = rig.Led("PanDesLED");
        LedDisplay* tilt = rig.Led("TiltDesLED");
        QVERIFY(TypeKeys(pan, QStringLiteral("123.45")));
        if (pressReturn) QTest::keyClick(pan, Qt::Key_Return);
        // In the row without Return, going on to the tilt display is what ends the pan entry, and
        // the pan value must survive that.
        QVERIFY(TypeKeys(tilt, QStringLiteral("-20.5")));
        QCOMPARE(pan->text(), QStringLiteral("123.45"));
        if (pressReturn) {
            QTest::keyClick(tilt, Qt::Key_Return);
            // The second decimal appears once the entry is taken over: typed as -20.5, it then
            // reads -20.50. The same text after the button click below shows that the click took
            // it over as well.
            QCOMPARE(tilt->text(), QStringLiteral("-20.50"));
        }
        // QAbstractButton::click() would not move the keyboard focus, so this test goes through
        // ClickOption where others call click(). The pending tilt entry must be taken over before
        // the frame is made up.
        QVERIFY(ClickOption(rig.Button("AbsoBut")));
        QCOMPARE(tilt->text(), QStringLiteral("-20.50"));
        // 12345 is 0x003039, sent low byte first as 39 30 00; -2050 is 0xFFF7FE, sent as FE F7 FF.
        QCOMPARE(ToHex(rig.Tick()), ToHex(rig.Request("33 39 30 00 FE F7 FF")));  // 12345, -2050
    }

    // Both moves are clicked before any slot comes. Neither replaces the other: they leave one per
    // tick, in the order of the clicks.
    void twoClicksTwoTicks() {
        MovesRig rig;
        rig.Button("CenterBut")->click();
        rig.Button("HomeBut")->click();
        QCOMPARE(ToHex(rig.Tick()), ToHex(rig.Request("35")));
        QCOMPARE(ToHex(rig.Tick()), ToHex(rig.Request("36")));
    }

    void lensScrollBarsShowAndOnlyAbsoZFSends() {
        MovesRig rig;
        const int values[4] = {1, 255, 0x1B, 10};
        for (int i = 0; i < 4; ++i) {
            auto* bar = rig.Find<QScrollBar>(QStringLiteral("ZFScroll(%1)").arg(i));
            // The range of 0 to 255 matches the single byte each lens value gets in the frame.
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 255);
            QCOMPARE(bar->pageStep(), 10);
            QCOMPARE(rig.Find<QLabel>(QStringLiteral("ZFLabel(%1)").arg(i))->text(), QStringLiteral("0"));
            bar->setValue(values[i]);
            QCOMPARE(rig.Find<QLabel>(QStringLiteral("ZFLabel(%1)").arg(i))->text(), QString::number(values[i]));
        }
        auto* bar0 = rig.Find<QScrollBar>(QStringLiteral("ZFScroll(0)"));
        // One page step takes the first bar from 1 to 11, which is the 0B in the frame below.
        bar0->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(rig.Find<QLabel>(QStringLiteral("ZFLabel(0)"))->text(), QStringLiteral("11"));
        // Five changes of the bars have queued nothing, so this slot still carries the ordinary
        // poll.
        QCOMPARE(ToHex(rig.Tick()), ToHex(rig.Request("31 00 00 00 00 00 00 00")));
        rig.Button("AbsoZFBut")->click();
        // The lens bytes follow pan and tilt, in the order of the bar indexes: 11, 255, 27 and 10
        // give 0B FF 1B 0A.
        QCOMPARE(ToHex(rig.Tick()), ToHex(rig.Request("3A 00 00 00 00 00 00 0B FF 1B 0A")));
    }

    void entryStaysWithinTheSoftLimits() {
        MovesRig rig;
        // Soft limits not yet read (0): every step comes back to 0.00.
        SharedState& s = rig.window.Shared();
        s.SoftLimitCW = s.SoftLimitCCW = s.SoftLimitUp = s.SoftLimitDown = 0.0f;
        for (const char* name : {"PanDesBut", "TiltDesBut"})
            for (int i = 0; i < 5; ++i) {
                rig.Spin(name, i, true);
                rig.Spin(name, i, false);
            }
        QCOMPARE(rig.Led("PanDesLED")->value(), 0.0);
        QCOMPARE(rig.Led("TiltDesLED")->value(), 0.0);

        // Limits as the unit reports them, read at each step.
        s.SoftLimitCW = 12.34f;
        s.SoftLimitCCW = -170.0f;
        s.SoftLimitUp = 45.5f;
        s.SoftLimitDown = -30.0f;
        rig.Spin("PanDesBut", 4, true);
        // A step of 100 from 0.00 overshoots and lands on the limit itself. The limit is a float,
        // so the expected value goes through 12.34f too; the double 12.34 differs from it
        // slightly.
        QCOMPARE(rig.Led("PanDesLED")->value(), double(12.34f));
        rig.Spin("TiltDesBut", 3, true, 5);
        // Five steps of 10 would reach 50 and stop at 45.5. The next step, 100 down, would reach
        // -54.5 and stops at -30.
        QCOMPARE(rig.Led("TiltDesLED")->value(), 45.5);
        rig.Spin("TiltDesBut", 4, false);
        QCOMPARE(rig.Led("TiltDesLED")->value(), -30.0);

        // Pan unlimited, as the status reply says: pan free, tilt still bound.
        rig.window.Shared().status.ResyncDestinations = false;  // keep the entry as it is
        // The third argument, 0x80, is what sets PanUnlimited. With the resync flag still set,
        // this reply would also have put its position, 0, over the 12.34 that the next steps start
        // from.
        rig.StatusReply(0, 0, 0x80);
        QVERIFY(rig.window.Shared().status.PanUnlimited);
        // 12.34 + 3 x 100 = 312.34, past the clockwise limit of 12.34; the seven steps down then
        // give 312.34 - 700 = -387.66, past -170.
        rig.Spin("PanDesBut", 4, true, 3);
        QCOMPARE(rig.Led("PanDesLED")->text(), QStringLiteral("312.34"));
        rig.Spin("PanDesBut", 4, false, 7);
        QCOMPARE(rig.Led("PanDesLED")->text(), QStringLiteral("-387.66"));
        rig.Spin("TiltDesBut", 4, false);
        QCOMPARE(rig.Led("TiltDesLED")->value(), -30.0);
        // Back to limited: a value below the lower bound is not pulled up by a step up.
        rig.StatusReply(0, 0, 0x00);
        rig.Spin("PanDesBut", 2, true);
        QCOMPARE(rig.Led("PanDesLED")->text(), QStringLiteral("-386.66"));
        // A step up is held against the upper limit only, a step down against the lower one. So
        // -387.66 + 1 stayed at -386.66, while this step of 0.01 down brings the entry to -170.
        rig.Spin("PanDesBut", 0, false);
        QCOMPARE(rig.Led("PanDesLED")->value(), -170.0);
    }

    void clearButtons() {
        MovesRig rig;
        rig.Spin("PanDesBut", 3, true);
        rig.Spin("TiltDesBut", 3, false);
        for (int i = 0; i < 2; ++i) QCOMPARE(rig.Button(QStringLiteral("ClrLEDBut(%1)").arg(i))->text(), "CL");
        rig.Button("ClrLEDBut(0)")->click();
        QCOMPARE(rig.Led("PanDesLED")->value(), 0.0);
        // Each button clears its own axis: index 0 is pan, and tilt keeps its -10 until index 1 is
        // clicked.
        QCOMPARE(rig.Led("TiltDesLED")->value(), -10.0);
        rig.Button("ClrLEDBut(1)")->click();
        QCOMPARE(rig.Led("TiltDesLED")->value(), 0.0);
    }

    void entryFollowsTheResync() {
        MovesRig rig;
        QVERIFY(rig.window.Shared().status.ResyncDestinations);  // set at load
        // The flag lets one reply through. This one copies its position into both entries and
        // clears the flag, so the reply after it no longer overwrites what an operator may be
        // entering.
        rig.StatusReply(45.5, -10.25);
        QCOMPARE(rig.Led("PanDesLED")->value(), double(45.5f));
        QCOMPARE(rig.Led("TiltDesLED")->value(), double(-10.25f));
        rig.StatusReply(60.0, 5.0);  // later positions leave the entry alone
        QCOMPARE(rig.Led("PanDesLED")->value(), double(45.5f));
        rig.window.Shared().status.ResyncDestinations = true;  // after an offset change
        rig.StatusReply(-123.45, 7.5);
        QCOMPARE(rig.Led("PanDesLED")->text(), QStringLiteral("-123.45"));
        QCOMPARE(rig.Led("TiltDesLED")->text(), QStringLiteral("7.50"));
        rig.Button("AbsoBut")->click();
        // The move sends what the resync put in the entries: -123.45 is -12345 = 0xFFCFC7, and
        // 7.50 is 750 = 0x0002EE.
        QCOMPARE(ToHex(rig.Tick()), ToHex(rig.Request("33 C7 CF FF EE 02 00")));
    }

    void captionsAndTooltips_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("AbsoBut") << "AbsoBut" << "Move To Absolute Coord" << "Move Platform To The Coordinates Entered";
        QTest::newRow("DeltaBut") << "DeltaBut" << "Move To Delta Coord"
                                  << "Move Platform To The Current Position + The Entered Values";
        QTest::newRow("CenterBut") << "CenterBut" << "Move To Physical Center"
                                   << "Move Platform To The Front And Level (Centered) Position";
        QTest::newRow("HomeBut") << "HomeBut" << "Move To Home (Preset 31)" << "Move Platform To Home Position (Preset 31)";
        QTest::newRow("AbsoZFBut") << "AbsoZFBut" << "Move To Absolute P/T/Z/F" << "Move Platform To The Coordinates Entered";
        QTest::newRow("HoldPanCheck") << "HoldPanCheck" << "Hold Curr Pan"
                                      << "Check to Hold the Current Pan Position for an Absolute Move To";
        QTest::newRow("HoldTiltCheck") << "HoldTiltCheck" << "Hold Curr Tilt"
                                       << "Check to Hold the Current Tilt Position for an Absolute Move To";
        QTest::newRow("Label2(76)") << "Label2(76)" << "Manual Movement" << "";
        QTest::newRow("Label2(60)") << "Label2(60)" << "Manual Zoom/Focus" << "";
        QTest::newRow("Label4(0)") << "Label4(0)" << "Pan" << "";
        QTest::newRow("Label4(1)") << "Label4(1)" << "Tilt" << "";
        QTest::newRow("Label2(35)") << "Label2(35)" << "Z1" << "";
        QTest::newRow("Label2(36)") << "Label2(36)" << "F1" << "";
        QTest::newRow("Label2(46)") << "Label2(46)" << "Z2" << "";
        QTest::newRow("Label2(55)") << "Label2(55)" << "F2" << "";
    }
    void captionsAndTooltips() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        MovesRig rig;
        QWidget* w = rig.Find<QWidget>(name);
        QVERIFY(w);
        // The check boxes are QAbstractButtons too, so two casts cover each row. A row naming
        // another kind of widget would dereference null here.
        const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                       : qobject_cast<QAbstractButton*>(w)->text();
        QCOMPARE(text, caption);
        QCOMPARE(w->toolTip(), tooltip);
    }

    void oneCameraHidesTheSecondCamerasLenses() {
        MovesRig rig;
        // A value other than 0 is set before the bar is hidden, so the frame at the end can tell a
        // kept value from a cleared one.
        rig.Find<QScrollBar>(QStringLiteral("ZFScroll(3)"))->setValue(77);
        // The signal is raised by hand, so the layout change is tested without going through a
        // connection to a one-camera unit.
        emit rig.window.Connection().oneCameraLayout();
        for (const char* name : {"ZFScroll(2)", "ZFScroll(3)", "ZFLabel(2)", "ZFLabel(3)", "Label2(46)", "Label2(55)"})
            QVERIFY2(!rig.Find<QWidget>(QString::fromLatin1(name))->isVisible(), name);
        for (const char* name : {"ZFScroll(0)", "ZFScroll(1)", "ZFLabel(0)", "Label2(35)", "Label2(36)", "AbsoZFBut"})
            QVERIFY2(rig.Find<QWidget>(QString::fromLatin1(name))->isVisible(), name);
        // The hidden values still travel.
        rig.Button("AbsoZFBut")->click();
        // The frame keeps its four lens bytes in the one-camera layout; the last is the hidden
        // bar's 77 = 0x4D.
        QCOMPARE(ToHex(rig.Tick()), ToHex(rig.Request("3A 00 00 00 00 00 00 00 00 00 4D")));
    }
};

// QTEST_MAIN also creates the QApplication that the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMoves)
#include "test_moves.moc"
