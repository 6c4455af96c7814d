// The jog pads' arithmetic: pixel columns and rows to speeds and directions, the
// axis-combination cycle, buttons and chords, the pad edges, the lens bytes with
// their opposite bit-0 senses, the key jog, and entering and leaving the page.
#include <QtTest>

#include "motion/jog_arithmetic.h"

using namespace kvx;

// Calls the jog functions directly on plain JogState values and compares the speeds, direction
// flags, captions and pointers they leave with worked tables. Pixel columns go through PadUnits
// and PadAxisAt, while PanTiltPadInput takes coordinates already in units and LensPadInput takes
// pixels. Each test builds its own state, so no row depends on one before it. JogBytes holds pan
// and tilt speed at 0 and 1, and a lens pad's byte is found by using its LensPad value as the
// index, so that enum and the array must stay in step.
Q_DECLARE_METATYPE(kvx::PadPointer)
Q_DECLARE_METATYPE(kvx::LensPad)

namespace {

// The state of a freshly entered "Jog" page, with the direction flags given.
JogState Entered(bool panRight = false, bool tiltUp = false) {
    // EnterJog comes first because a default JogState is disabled with no axis selected; the flags
    // are set after it so that the caller's values are the ones that stand.
    JogState s;
    EnterJog(s);
    s.PanJogRight = panRight;
    s.TiltJogUp = tiltUp;
    return s;
}

// The tables carry a mode as an int column and the tests cast it back, so this enum needs no
// metatype declaration of its own.
enum Mode { PanAndTilt, PanOnly, TiltOnly, Disabled };

// Starts from the entered page and takes away one thing per mode. Disabled leaves both axes
// selected, so what its rows show comes from JogEnabled alone.
JogState InMode(Mode mode, bool panRight, bool tiltUp) {
    JogState s = Entered(panRight, tiltUp);
    if (mode == PanOnly) s.TiltJogSelected = false;
    if (mode == TiltOnly) s.PanJogSelected = false;
    if (mode == Disabled) s.JogEnabled = false;
    return s;
}

}  // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row;
// QFETCH finds a column by its name and type, so both must match the addColumn call.
class TestJogArithmetic : public QObject {
    Q_OBJECT
private slots:
    // The worked columns: pixel c is c x 513/195 units.
    void padColumns_data() {
        QTest::addColumn<int>("pixel");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("beyond");  // -1 centre, 0 left/above, 1 right/below
        QTest::newRow("c 0, x 0") << 0 << 255 << 0;
        // The speed is the distance of the rounded unit from 255: 252.55 rounds to 253, which is 2
        // to the left. Column 97 rounds to 255 itself and has no side, and 98 rounds to 258, 3 to
        // the right.
        QTest::newRow("c 96, x 252.55") << 96 << 2 << 0;
        QTest::newRow("c 97, x 255.18") << 97 << 0 << -1;
        QTest::newRow("c 98, x 257.82") << 98 << 3 << 1;
        QTest::newRow("c 194, x 510.37") << 194 << 255 << 1;
    }
    void padColumns() {
        QFETCH(int, pixel);
        QFETCH(int, speed);
        QFETCH(int, beyond);
        const PadAxis axis = PadAxisAt(PadUnits(pixel));
        QCOMPARE(int(axis.speed), speed);
        // The exact centre leaves beyondCentre empty, which lets a caller keep its old direction.
        // The side is read in the next check only when one is expected, since an empty optional
        // must not be dereferenced.
        QCOMPARE(axis.beyondCentre.has_value(), beyond >= 0);
        if (beyond >= 0) QCOMPARE(*axis.beyondCentre, beyond == 1);
    }

    // Coordinates in units: halves to even, no dead zone, the outer strip.
    void padUnits_data() {
        QTest::addColumn<double>("units");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("beyond");
        QTest::newRow("one unit left") << 254.0 << 1 << 0;
        QTest::newRow("one unit right") << 256.0 << 1 << 1;
        // Rounding halves up would give 255 here, and so speed 0. Halves to even sends 254.5 and
        // 255.5 both away from the centre, one unit to either side.
        QTest::newRow("254.5 rounds to 254") << 254.5 << 1 << 0;
        QTest::newRow("255.5 rounds to 256") << 255.5 << 1 << 1;
        QTest::newRow("253.5 rounds to 254") << 253.5 << 1 << 0;
        QTest::newRow("254.51 rounds to 255") << 254.51 << 0 << -1;
        QTest::newRow("510.5 rounds to 510") << 510.5 << 255 << 1;
        // 511 is 256 from the centre, one more than a byte holds; without the cap it would wrap to
        // 0 and stop the axis at the very edge of the pad.
        QTest::newRow("strip 511 gives 255") << 511.0 << 255 << 1;
        QTest::newRow("strip 512.9 gives 255") << 512.9 << 255 << 1;
    }
    void padUnits() {
        QFETCH(double, units);
        QFETCH(int, speed);
        QFETCH(int, beyond);
        const PadAxis axis = PadAxisAt(units);
        QCOMPARE(int(axis.speed), speed);
        QCOMPARE(axis.beyondCentre.has_value(), beyond >= 0);
        if (beyond >= 0) QCOMPARE(*axis.beyondCentre, beyond == 1);
    }

    // The pressed column is true for a button press and false for a move with the button held.
    // Button values are bits: 1 left, 2 right, 4 middle, so 3 is left and right together.
    void padInput_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<int>("button");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("pan");
        QTest::addColumn<int>("tilt");
        QTest::addColumn<bool>("panRight");
        QTest::addColumn<bool>("tiltUp");
        QTest::addColumn<PadPointer>("pointer");
        // Flags start as panRight = true, tiltUp = false, speeds 0.
        const auto X = PadPointer::CrossHair, D = PadPointer::Default, U = PadPointer::Unchanged;
        // The two flags have opposite senses: a coordinate below the centre clears panRight but
        // sets tiltUp, because y grows downwards.
        QTest::newRow("top left, both") << int(PanAndTilt) << true << 1 << 0.0 << 0.0 << 255 << 255 << false << true << X;
        // x 510 is 255 right of the centre and y 500 is 245 below it, so the two axes get their
        // speeds independently.
        QTest::newRow("bottom right, move") << int(PanAndTilt) << false << 1 << 510.0 << 500.0 << 255 << 245 << true << false << X;
        QTest::newRow("centre keeps the flags") << int(PanAndTilt) << false << 1 << 255.0 << 255.0 << 0 << 0 << true << false << X;
        // Deselecting an axis holds back its speed but not its direction flag, so the flag can
        // change while that axis stands still.
        QTest::newRow("pan only, top left: tilt flag still set") << int(PanOnly) << false << 1 << 0.0 << 0.0 << 255 << 0 << false << true << X;
        QTest::newRow("tilt only, top left: pan flag still set") << int(TiltOnly) << false << 1 << 0.0 << 0.0 << 0 << 255 << false << true << X;
        QTest::newRow("no button") << int(PanAndTilt) << false << 0 << 10.0 << 10.0 << 0 << 0 << true << false << D;
        QTest::newRow("chord of left and right") << int(PanAndTilt) << false << 3 << 10.0 << 10.0 << 0 << 0 << true << false << D;
        QTest::newRow("middle button") << int(PanAndTilt) << true << 4 << 10.0 << 10.0 << 0 << 0 << true << false << D;
        // Units run from 0 up to but not including 513. Outside that range on either axis both
        // speeds drop to 0 and the flags stay, though the button is still held.
        QTest::newRow("left of the pad") << int(PanAndTilt) << false << 1 << -0.5 << 100.0 << 0 << 0 << true << false << D;
        QTest::newRow("below the pad") << int(PanAndTilt) << false << 1 << 100.0 << 513.0 << 0 << 0 << true << false << D;
        QTest::newRow("last unit inside") << int(PanAndTilt) << false << 1 << 512.99 << 0.0 << 255 << 255 << true << true << X;
        // Disabled still writes zero speeds, but leaves the flags and the pointer alone, unlike
        // the rows above that ask for the default pointer.
        QTest::newRow("disabled: left does nothing") << int(Disabled) << true << 1 << 0.0 << 0.0 << 0 << 0 << true << false << U;
    }
    void padInput() {
        QFETCH(int, mode);
        QFETCH(bool, pressed);
        QFETCH(int, button);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, pan);
        QFETCH(int, tilt);
        QFETCH(bool, panRight);
        QFETCH(bool, tiltUp);
        QFETCH(PadPointer, pointer);
        JogState s = InMode(Mode(mode), true, false);
        // Speeds start at 9 so that a row expecting 0 proves the call wrote the zero and did not
        // merely leave the byte untouched.
        s.JogBytes = {9, 9, 7, 7, 7, 7};  // a jog under way; the lens bytes are not the pad's
        const PadOutcome out = PanTiltPadInput(s, pressed, button, x, y);
        QCOMPARE(int(s.JogBytes[0]), pan);
        QCOMPARE(int(s.JogBytes[1]), tilt);
        QCOMPARE(s.PanJogRight, panRight);
        QCOMPARE(s.TiltJogUp, tiltUp);
        QCOMPARE(out.pointer, pointer);
        // A caption comes back only from a right press that steps the combination; no row here
        // makes one, so it must be null in all of them.
        QVERIFY(!out.caption);
        QCOMPARE(s.JogBytes[2], std::uint8_t(7));
    }

    // Starting with both axes selected, the first press gives pan only, then tilt only, then both,
    // so the fourth caption repeats the first.
    void rightButtonCycle() {
        JogState s = Entered();
        QStringList captions;
        for (int i = 0; i < 4; ++i) {
            const PadOutcome out = PanTiltPadInput(s, true, kButtonRight, 10, 10);
            captions << QString::fromLatin1(out.caption);
            QCOMPARE(out.pointer, PadPointer::Unchanged);
        }
        QCOMPARE(captions, (QStringList{"Jog Pan Only", "Jog Tilt Only", "Jog Pan And Tilt", "Jog Pan Only"}));
        // A right button held while moving is not a press: no step.
        QVERIFY(!PanTiltPadInput(s, false, kButtonRight, 10, 10).caption);
        // The right press leaves the speeds of a jog under way as they were.
        s.JogBytes[0] = 40;
        PanTiltPadInput(s, true, kButtonRight, 10, 10);
        // This press moves on from pan only to tilt only, yet the pan speed of 40 stays: a step
        // changes the selection and does not clear the speed of the axis it drops.
        QCOMPARE(int(s.JogBytes[0]), 40);
    }

    // While disabled, a right press must neither step the selection nor return a caption, or the
    // label would name a combination that is not in force.
    void rightClickWhileDisabled() {
        JogState s;  // as loaded: disabled, nothing selected
        const PadOutcome out = PanTiltPadInput(s, true, kButtonRight, 10, 10);
        QVERIFY(!out.caption);
        QVERIFY(!s.PanJogSelected && !s.TiltJogSelected);
        // Enabled but nothing selected yet: the first step selects both.
        s.JogEnabled = true;
        QCOMPARE(QString::fromLatin1(PanTiltPadInput(s, true, kButtonRight, 10, 10).caption), "Jog Pan And Tilt");
        QVERIFY(s.PanJogSelected && s.TiltJogSelected);
    }

    void enterAndLeave() {
        JogState s;
        s.JogBytes = {10, 20, 30, 40, 50, 60};
        // The tilt selection is still false from the default state, so this makes a leftover
        // pan-only mode that EnterJog has to replace with both axes.
        s.PanJogSelected = true;  // Pan Only, left over
        QCOMPARE(QString::fromLatin1(EnterJog(s)), "Jog Pan And Tilt");
        QVERIFY(s.JogEnabled && s.PanJogSelected && s.TiltJogSelected);
        // Entering and leaving clear the pan and tilt speeds alone; the four lens bytes after them
        // belong to other pads and must survive.
        QCOMPARE(s.JogBytes, (std::array<std::uint8_t, 6>{0, 0, 30, 40, 50, 60}));
        s.JogBytes[0] = 5;
        s.JogBytes[1] = 6;
        LeaveJog(s);
        QVERIFY(!s.JogEnabled);
        QCOMPARE(s.JogBytes, (std::array<std::uint8_t, 6>{0, 0, 30, 40, 50, 60}));
        // The pad then stops even a drag that goes on.
        PanTiltPadInput(s, false, kButtonLeft, 0, 0);
        // On an enabled page a left drag at 0, 0 gives speed 255, so the 0 here comes from
        // JogEnabled being off.
        QCOMPARE(int(s.JogBytes[0]), 0);
    }

    // Worked rows of a lens pad: zoom and focus bytes.
    void lensRows_data() {
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("focus");
        // The byte is twice the size of v, with the direction in bit 0: v 126 gives 252 for zoom
        // and 253 for focus, as a positive v sets the bit for focus.
        QTest::newRow("y 1") << 1.0 << 126 << 252 << 253;
        QTest::newRow("y 59") << 59.0 << 3 << 6 << 7;
        // At v 0 the zoom byte is 1, not 0: zoom sets bit 0 for every v that is not positive.
        // Speed is then zero with only the direction bit left.
        QTest::newRow("y 60, the middle") << 60.0 << 0 << 1 << 0;
        QTest::newRow("y 61") << 61.0 << -2 << 5 << 4;
        // -127 doubles to 254, and zoom's direction bit makes it 255, the largest value the byte
        // can hold.
        QTest::newRow("y 120, clamped") << 120.0 << -127 << 255 << 254;
        QTest::newRow("y 120.9") << 120.9 << -127 << 255 << 254;
    }
    void lensRows() {
        QFETCH(double, y);
        QFETCH(int, v);
        QFETCH(int, zoom);
        QFETCH(int, focus);
        QCOMPARE(LensV(y), v);
        for (LensPad pad : {LensPad::Zoom1, LensPad::Focus1, LensPad::Zoom2, LensPad::Focus2}) {
            JogState s;  // the lens pads are not gated by JogEnabled
            QCOMPARE(LensPadInput(s, pad, kButtonLeft, 20, y), PadPointer::CrossHair);
            const int expected = IsZoom(pad) ? zoom : focus;
            QCOMPARE(int(s.JogBytes[std::size_t(pad)]), expected);
            // The other five bytes must stay 0, which catches a pad that writes to another pad's
            // index.
            for (std::size_t i = 0; i < 6; ++i)
                if (i != std::size_t(pad)) QCOMPARE(int(s.JogBytes[i]), 0);
        }
    }

    // Outside 0 < x < 39, 0 < y < 121, or not the left button alone: the byte is 0.
    void lensOutside_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // The fraction is dropped before the bounds are checked: 0.5 counts as 0 and is outside,
        // just as y 120.9 counts as 120 and is inside.
        QTest::newRow("x 0") << 1 << 0.5 << 30.0;
        QTest::newRow("x 39") << 1 << 39.0 << 30.0;
        QTest::newRow("y 0") << 1 << 20.0 << 0.9;
        QTest::newRow("y 121") << 1 << 20.0 << 121.0;
        QTest::newRow("above the pad") << 1 << 20.0 << -3.0;
        QTest::newRow("chord") << 3 << 20.0 << 30.0;
        QTest::newRow("right button") << 2 << 20.0 << 30.0;
    }
    void lensOutside() {
        QFETCH(int, button);
        QFETCH(double, x);
        QFETCH(double, y);
        JogState s;
        // A nonzero start shows that the stop is written. The pointer stays unchanged here,
        // whereas the pan and tilt pad returns to the default one.
        s.JogBytes[3] = 99;
        QCOMPARE(LensPadInput(s, LensPad::Focus1, button, x, y), PadPointer::Unchanged);
        QCOMPARE(int(s.JogBytes[3]), 0);
    }

    void arrowKeys_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("keys");  // l r u d
        QTest::addColumn<bool>("slow");
        QTest::addColumn<int>("pan");
        QTest::addColumn<int>("tilt");
        QTest::addColumn<bool>("panRight");
        QTest::addColumn<bool>("tiltUp");
        // Flags start as panRight = true, tiltUp = false.
        QTest::newRow("left") << int(PanAndTilt) << "l" << false << 128 << 0 << false << false;
        QTest::newRow("right, slow") << int(PanAndTilt) << "r" << true << 32 << 0 << true << false;
        QTest::newRow("up") << int(PanAndTilt) << "u" << false << 0 << 128 << true << true;
        QTest::newRow("down and left") << int(PanAndTilt) << "dl" << false << 128 << 128 << false << false;
        // Opposite keys give no speed and leave the flag as it was, so neither key wins by being
        // tested later.
        QTest::newRow("left and right cancel") << int(PanAndTilt) << "lr" << false << 0 << 0 << true << false;
        QTest::newRow("pan only, up: flag only") << int(PanOnly) << "u" << false << 0 << 0 << true << true;
        // The slow flag lowers the key speed from 128 to 32, here for tilt; pan is deselected, so
        // its key changes the direction flag only.
        QTest::newRow("tilt only, left: flag only") << int(TiltOnly) << "lu" << true << 0 << 32 << false << true;
        QTest::newRow("disabled") << int(Disabled) << "l" << false << 0 << 0 << true << false;
        QTest::newRow("none") << int(PanAndTilt) << "" << false << 0 << 0 << true << false;
    }
    void arrowKeys() {
        QFETCH(int, mode);
        QFETCH(QString, keys);
        QFETCH(bool, slow);
        QFETCH(int, pan);
        QFETCH(int, tilt);
        QFETCH(bool, panRight);
        QFETCH(bool, tiltUp);
        JogState s = InMode(Mode(mode), true, false);
        // A leftover pan speed of 77 must be replaced in every row, so that with no key held, or
        // with the page disabled, the pan stops.
        s.JogBytes[0] = 77;
        ArrowKeys k;
        k.left = keys.contains('l');
        k.right = keys.contains('r');
        k.up = keys.contains('u');
        k.down = keys.contains('d');
        PanTiltPadKeys(s, k, slow);
        QCOMPARE(int(s.JogBytes[0]), pan);
        QCOMPARE(int(s.JogBytes[1]), tilt);
        QCOMPARE(s.PanJogRight, panRight);
        QCOMPARE(s.TiltJogUp, tiltUp);
    }

    void pageKeys_data() {
        QTest::addColumn<LensPad>("pad");
        QTest::addColumn<bool>("pageUp");
        QTest::addColumn<bool>("pageDown");
        QTest::addColumn<bool>("slow");
        QTest::addColumn<int>("byte");
        // Page Up is the pointer above the middle: zoom clears bit 0, focus sets it.
        QTest::newRow("zoom up") << LensPad::Zoom1 << true << false << false << 128;
        QTest::newRow("focus up") << LensPad::Focus1 << true << false << false << 129;
        QTest::newRow("zoom down") << LensPad::Zoom2 << false << true << false << 129;
        // Slow is 16 doubled, giving 32, and normal is 64 doubled, giving 128. Focus leaves bit 0
        // clear on the way down, so 32 stands as it is.
        QTest::newRow("focus down, slow") << LensPad::Focus2 << false << true << true << 32;
        QTest::newRow("zoom up, slow") << LensPad::Zoom1 << true << false << true << 32;
        // Two keys together write a plain 0, not the 1 that a zoom pad gives for v 0, which is why
        // the comparison with LensByte leaves this row out.
        QTest::newRow("both cancel") << LensPad::Zoom1 << true << true << false << 0;
    }
    void pageKeys() {
        QFETCH(LensPad, pad);
        QFETCH(bool, pageUp);
        QFETCH(bool, pageDown);
        QFETCH(bool, slow);
        QFETCH(int, byte);
        JogState s;
        s.JogBytes[std::size_t(pad)] = 200;
        LensPadKeys(s, pad, pageUp, pageDown, slow);
        QCOMPARE(int(s.JogBytes[std::size_t(pad)]), byte);
        // The same byte as the pointer gives for that v.
        if (byte != 0) QCOMPARE(int(LensByte(pad, (pageUp ? 1 : -1) * (slow ? kLensKeySlowV : kLensKeyV))), byte);
    }
};

// No application object is created: the tests call plain functions and need neither widgets nor an
// event loop.
QTEST_APPLESS_MAIN(TestJogArithmetic)
#include "test_jog_arithmetic.moc"
