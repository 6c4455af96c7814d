// The unit's motion on the wire, with the clock driven by the test: moves,
// jogs, soft and hard limits, offsets, lens drives, the stop request and the
// communication time-out.
#include <QtTest>

#include "sim_fixture.h"
#include "sim/motion_model.h"

using namespace kvx;
using namespace kvx::simtest;

namespace {
constexpr std::uint8_t kCw = 0x80, kUp = 0x40, kPanLow = 0x10, kOverride = 0x04, kStop = 0x02, kReset = 0x01;
Bytes Jog(std::uint8_t pan, std::uint8_t tilt = 0, std::uint8_t zoom1 = 0, std::uint8_t focus1 = 0) {
    return {pan, tilt, zoom1, focus1, 0, 0};
}
// Polls once a second for the given time, so the unit's time-out never stops the jog.
Bytes JogFor(UnitOnWire& w, int seconds, std::uint8_t control, const Bytes& jog) {
    Bytes s = w.Poll(control, jog);
    for (int i = 0; i < seconds; ++i) {
        w.clock.Advance(1000);
        s = w.Poll(control, jog);
    }
    return s;
}
}  // namespace

class TestUnitMotion : public QObject {
    Q_OBJECT
private slots:
    // Where the unit stands at power-up (--start-position), within its mechanical ends.
    void startPosition() {
        sim::MotionConfig c;
        c.startPan = 45.5;
        c.startTilt = -10.25;
        const sim::MotionModel m(c);
        QCOMPARE(m.Position(sim::MotionModel::kPan), 4550.0);
        QCOMPARE(m.Position(sim::MotionModel::kTilt), -1025.0);
        c.startTilt = -120.0;
        QCOMPARE(sim::MotionModel(c).Position(sim::MotionModel::kTilt), -9000.0);
    }

    void moveReachesDestinationAndClearsMovingBits() {
        UnitOnWire w;
        // Pan 10.00, tilt 5.00: a destination reply, moving CW and up, executing.
        const Bytes dest = w.Ask("33 E8 03 00 F4 01 00").payload;
        QCOMPARE(Pan(dest), 1000);
        QCOMPARE(Tilt(dest), 500);
        QCOMPARE(MoveStatus(dest), std::uint8_t(0x20 | 0x40 | 0x08 | 0x02));

        struct Step {
            int atMs, pan, tilt;
            std::uint8_t move;
        };
        // 30 deg/s pan and 15 deg/s tilt: both arrive after a third of a second.
        const Step steps[] = {{100, 300, 150, 0x4A}, {200, 600, 300, 0x4A}, {400, 1000, 500, 0x00}, {900, 1000, 500, 0x00}};
        int now = 0;
        for (const Step& s : steps) {
            w.clock.Advance(s.atMs - now);
            now = s.atMs;
            const Bytes status = w.Poll();
            QCOMPARE(Pan(status), s.pan);
            QCOMPARE(Tilt(status), s.tilt);
            QCOMPARE(MoveStatus(status), s.move);
        }
    }

    void softLimitStopsAJog() {
        UnitOnWire w;
        Bytes s = JogFor(w, 7, kCw, Jog(255));
        QCOMPARE(Pan(s), 17000);
        QCOMPARE(PanStatus(s), std::uint8_t(0x80));  // CW soft limit
        QCOMPARE(MoveStatus(s) & 0x08, 0);           // no longer moving CW
        // Back off: the bit goes out as soon as the axis leaves the limit.
        s = JogFor(w, 1, 0x00, Jog(255));
        QCOMPARE(Pan(s), 14000);
        QCOMPARE(PanStatus(s), std::uint8_t(0));
        QCOMPARE(MoveStatus(s), std::uint8_t(0x04));

        s = JogFor(w, 7, 0x00, Jog(0, 255));  // tilt down
        QCOMPARE(Tilt(s), -8000);
        QCOMPARE(TiltStatus(s), std::uint8_t(0x40));
    }

    void aMoveBeyondASoftLimitEndsOnIt() {
        UnitOnWire w;
        w.Ask("33 00 00 00 10 27 00");  // tilt 100.00, above Up 80
        w.clock.Advance(10000);
        const Bytes s = w.Poll();
        QCOMPARE(Tilt(s), 8000);
        QCOMPARE(TiltStatus(s), std::uint8_t(0x80));
        QCOMPARE(MoveStatus(s), std::uint8_t(0));
    }

    // Automatic moves end short along the way they came, while the unit still
    // reports the destination asked for; a jog is not affected.
    void arrivalErrorEndsAutomaticMovesShort() {
        sim::UnitConfig c = UnitOnWire::Defaults();
        c.motion.arrivalError = 0.5;
        UnitOnWire w(c);
        const Bytes dest = w.Ask("33 E8 03 00 0C FE FF").payload;  // pan 10.00, tilt -5.00
        QCOMPARE(Pan(dest), 1000);
        QCOMPARE(Tilt(dest), -500);
        w.clock.Advance(2000);
        Bytes s = w.Poll();
        QCOMPARE(Pan(s), 950);
        QCOMPARE(Tilt(s), -450);
        QCOMPARE(MoveStatus(s), std::uint8_t(0));
        // A move shorter than the error does not move at all; back the other way ends short too.
        w.Ask("33 D0 03 00 0C FE FF");  // pan 9.76
        w.clock.Advance(1000);
        QCOMPARE(Pan(w.Poll()), 950);
        w.Ask("35");
        w.clock.Advance(2000);
        s = w.Poll();
        QCOMPARE(Pan(s), 50);
        QCOMPARE(Tilt(s), -50);
        JogFor(w, 1, 0, Jog(255));  // 30 deg/s to the left for a second, exactly
        QCOMPARE(Pan(w.Poll()), 50 - 3000);
    }

    void overrideRunsToTheHardLimitWhichLatches() {
        UnitOnWire w;
        Bytes s = JogFor(w, 8, kCw | kOverride, Jog(255));
        QCOMPARE(Pan(s), 18000);
        QCOMPARE(PanStatus(s), std::uint8_t(0x20));  // CW hard limit, no soft bit under the override
        QCOMPARE(MoveStatus(s), std::uint8_t(0x10));
        s = w.Poll(kReset | kOverride, Jog(0));
        QCOMPARE(PanStatus(s), std::uint8_t(0));
        // Without the override, an axis beyond a soft limit may only come back.
        s = JogFor(w, 1, kCw, Jog(255));
        QCOMPARE(Pan(s), 18000);
        QCOMPARE(PanStatus(s), std::uint8_t(0x80));
        s = JogFor(w, 1, 0x00, Jog(255));
        QCOMPARE(Pan(s), 15000);
        QCOMPARE(PanStatus(s), std::uint8_t(0));
        // The hard limit stays latched off the end until a fault reset.
        JogFor(w, 2, kCw | kOverride, Jog(255));
        s = JogFor(w, 1, kOverride, Jog(255));
        QCOMPARE(Pan(s), 15000);
        QCOMPARE(PanStatus(s), std::uint8_t(0x20));
        QCOMPARE(PanStatus(w.Poll(kReset, Jog(0))), std::uint8_t(0));
    }

    void panUnlimitedHasNoPanLimits() {
        sim::UnitConfig c = UnitOnWire::Defaults();
        c.panUnlimited = true;
        UnitOnWire w(c);
        const Bytes s = JogFor(w, 20, kCw, Jog(255));
        QCOMPARE(Pan(s), 60000);
        QCOMPARE(PanStatus(s), std::uint8_t(0));
        QCOMPARE(MoveStatus(s), std::uint8_t(0x80 | 0x08));
    }

    void continuousRotationMakesPanUnlimited() {
        UnitOnWire w;
        QCOMPARE(MoveStatus(w.Poll()) & 0x80, 0);
        w.Ask("95 10");
        QCOMPARE(MoveStatus(w.Poll()) & 0x80, 0x80);
    }

    void lowSpeedJog() {
        UnitOnWire w;
        const Bytes s = JogFor(w, 2, kCw | kPanLow, Jog(255));
        QCOMPARE(Pan(s), 600);  // a tenth of full speed
    }

    void hostFallingSilentStopsAJog() {
        UnitOnWire w;
        w.Poll(kCw, Jog(255));
        w.clock.Advance(10000);  // nothing heard for 10 s; the unit's time-out is 5 s
        QCOMPARE(Pan(w.Poll()), 15000);
        w.Ask("96 00");  // time-out disabled
        w.Poll(kCw, Jog(255));
        w.clock.Advance(500);
        QCOMPARE(Pan(w.Poll()), 16500);
    }

    void stopRequestEndsAMove() {
        UnitOnWire w;
        w.Ask("33 10 27 00 00 00 00");  // pan 100.00
        w.clock.Advance(1000);
        Bytes s = w.Poll(kStop);
        QCOMPARE(Pan(s), 3000);
        w.clock.Advance(1000);
        s = w.Poll();
        QCOMPARE(Pan(s), 3000);
        QCOMPARE(MoveStatus(s), std::uint8_t(0));
    }

    void holdDeltaCentre() {
        UnitOnWire w;
        w.Ask("33 E8 03 00 F4 01 00");  // 10.00 / 5.00
        w.clock.Advance(1000);
        // Hold pan, tilt to -5.00.
        QCOMPARE(Pan(w.Ask("33 9F 86 01 0C FE FF").payload), 1000);
        w.clock.Advance(1000);
        Bytes s = w.Poll();
        QCOMPARE(Pan(s), 1000);
        QCOMPARE(Tilt(s), -500);
        // Delta -5.00 / +1.00 from where it is.
        s = w.Ask("34 0C FE FF 64 00 00").payload;
        QCOMPARE(Pan(s), 500);
        QCOMPARE(Tilt(s), -400);
        w.clock.Advance(1000);
        w.Ask("35");
        w.clock.Advance(1000);
        s = w.Poll();
        QCOMPARE(Pan(s), 0);
        QCOMPARE(Tilt(s), 0);
    }

    void automaticMoveSpeedScales() {
        UnitOnWire w;
        w.Ask("9C 00 33 33");  // 51/255 of full speed: 6 deg/s pan
        w.Ask("33 E8 03 00 00 00 00");
        w.clock.Advance(1000);
        QCOMPARE(Pan(w.Poll()), 600);
    }

    void offsetsShiftWhatIsReported() {
        UnitOnWire w;
        w.Ask("33 E8 03 00 00 00 00");  // 10.00 / 0
        w.clock.Advance(1000);
        QCOMPARE(ToHex(w.Ask("80 F4 01 00 38 FF FF").payload), QByteArray("80 F4 01 00 38 FF FF"));  // 5.00 / -2.00
        Bytes s = w.Poll();
        QCOMPARE(Pan(s), 1500);
        QCOMPARE(Tilt(s), -200);
        QCOMPARE(ToHex(w.Ask("81 80").payload), QByteArray("81 00 5C 44 00"));  // CW 170 + 5 = 175.00
        QCOMPARE(ToHex(w.Ask("42 03").payload), QByteArray("42 03 DC 05 00 38 FF FF 00 00 00 00"));
        // A move to a reported angle lands where the unit reports that angle.
        w.Ask("33 D0 07 00 38 FF FF");  // 20.00 / -2.00 reported
        w.clock.Advance(1000);
        QCOMPARE(Pan(w.Poll()), 2000);

        // Align to centre: here reads 0/0; align to coordinates: here reads what was given.
        QCOMPARE(ToHex(w.Ask("82").payload), QByteArray("82 24 FA FF 00 00 00"));  // -15.00 / 0
        s = w.Poll();
        QCOMPARE(Pan(s), 0);
        QCOMPARE(Tilt(s), 0);
        QCOMPARE(ToHex(w.Ask("83 10 27 00 00 00 00").payload), QByteArray("83 34 21 00 00 00 00"));  // 85.00
        QCOMPARE(Pan(w.Poll()), 10000);
        QCOMPARE(ToHex(w.Ask("84").payload), QByteArray("84 00 00 00 00 00 00"));
        QCOMPARE(Pan(w.Poll()), 1500);
    }

    void softLimitTakesThePresentPosition() {
        UnitOnWire w;
        w.Ask("33 E8 03 00 00 00 00");
        w.clock.Advance(1000);
        QCOMPARE(ToHex(w.Ask("81 00").payload), QByteArray("81 00 E8 03 00"));
        const Bytes s = JogFor(w, 1, kCw, Jog(255));
        QCOMPARE(Pan(s), 1000);
        QCOMPARE(PanStatus(s), std::uint8_t(0x80));
        // An index above 3 changes nothing.
        QCOMPARE(ToHex(w.Ask("81 05").payload), QByteArray("81 05 00 00 00"));
    }

    void setCentreMovesTheFrameButNotTheEnds() {
        UnitOnWire w;
        w.Ask("33 E8 03 00 00 00 00");  // 10.00
        w.clock.Advance(1000);
        // 10 degrees of a 65536-unit resolver turn from 32768.
        QCOMPARE(ToHex(w.Ask("91").payload), QByteArray("91 1C 87 00 00 80 00"));
        QCOMPARE(Pan(w.Poll()), 0);
        // The mechanical end is still 180 degrees from the old centre.
        const Bytes s = JogFor(w, 7, kCw | kOverride, Jog(255));
        QCOMPARE(Pan(s), 17000);
        QCOMPARE(PanStatus(s), std::uint8_t(0x20));
    }

    void lensDrives() {
        UnitOnWire w;
        // Zoom up (bit 0 clear) and focus up (bit 0 set), full speed: 64 positions a second.
        w.Poll(0, Jog(0, 0, 0xFE, 0xFF));
        w.clock.Advance(1000);
        Bytes s = w.Poll(0, Jog(0));
        QCOMPARE(int(s[10]), 64);
        QCOMPARE(int(s[11]), 64);
        // A move with lens positions takes the lenses there too.
        w.Ask("3A 00 00 00 00 00 00 10 F0 20 30");
        w.clock.Advance(4000);
        s = w.Poll();
        QCOMPARE(ToHex(Bytes(s.begin() + 10, s.begin() + 14)), QByteArray("10 F0 20 30"));
        // A disabled zoom drive does not move; a reversed focus drive goes the other way.
        w.Ask("61 0C 00 00 48 00 00");
        w.Poll(0, Jog(0, 0, 0xFE, 0xFF));
        w.clock.Advance(1000);
        s = w.Poll(0, Jog(0));
        QCOMPARE(int(s[10]), 0x10);
        QCOMPARE(int(s[11]), 0xF0 - 64);
    }

    void oneCameraUnit() {
        sim::UnitConfig c = UnitOnWire::Defaults();
        c.cameraConfig = 1;
        UnitOnWire w(c);
        w.Ask("3A 00 00 00 00 00 00 10 20 30 40");
        w.clock.Advance(4000);
        const Bytes s = w.Poll();
        QCOMPARE(PanStatus(s) & 0x03, 1);
        QCOMPARE(ToHex(Bytes(s.begin() + 10, s.begin() + 14)), QByteArray("10 20 00 00"));
    }
};

QTEST_GUILESS_MAIN(TestUnitMotion)
#include "test_unit_motion.moc"
