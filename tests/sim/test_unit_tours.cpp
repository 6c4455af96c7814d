// Tours on the wire: editing, and a running tour going through its entries
// with dwell, camera choice and blanking, until a stop or a limit ends it.
#include <QtTest>

#include "sim/tour_store.h"
#include "sim_fixture.h"

using namespace kvx;
using namespace kvx::simtest;

namespace {
// Presets 1 at 30.00/0 and 2 at -30.00/10.00 (one second of pan travel from the centre each).
void SavePresets(UnitOnWire& w) {
    w.Ask("41 01 B8 0B 00 00 00 00");
    w.Ask("41 02 48 F4 FF E8 03 00");
}
}  // namespace

class TestUnitTours : public QObject {
    Q_OBJECT
private slots:
    void editing() {
        UnitOnWire w;
        QCOMPARE(ToHex(w.Ask("52 00 01 02").payload), QByteArray("52 00 00 01 02"));
        QCOMPARE(ToHex(w.Ask("52 00 02 03").payload), QByteArray("52 00 01 02 03"));
        QCOMPARE(ToHex(w.Ask("53 00 01 45 8A").payload), QByteArray("53 00 01 45 8A"));
        QCOMPARE(ToHex(w.Ask("55 00 02 85 00").payload), QByteArray("55 00 02 85 00"));
        QCOMPARE(ToHex(w.Ask("56 00").payload), QByteArray("56 00 03"));
        QCOMPARE(ToHex(w.Ask("51 00 01").payload), QByteArray("51 00 01 45 8A"));
        QCOMPARE(ToHex(w.Ask("54 00 00").payload), QByteArray("54 00 00"));
        QCOMPARE(ToHex(w.Ask("51 00 00").payload), QByteArray("51 00 00 45 8A"));
        QCOMPARE(ToHex(w.Ask("51 00 01").payload), QByteArray("51 00 01 85 00"));
        QCOMPARE(ToHex(w.Ask("51 00 02").payload), QByteArray("51 00 FF 00 00"));
        // Insert at the end appends; beyond it is refused.
        QCOMPARE(ToHex(w.Ask("53 00 02 03 04").payload), QByteArray("53 00 02 03 04"));
        QCOMPARE(ToHex(w.Ask("53 00 09 03 04").payload), QByteArray("53 00 FF 03 04"));
        // Other tours are separate; a tour the unit does not have is empty.
        QCOMPARE(ToHex(w.Ask("56 01").payload), QByteArray("56 01 00"));
        QCOMPARE(ToHex(w.Ask("52 03 01 02").payload), QByteArray("52 03 FF 01 02"));
        QCOMPARE(ToHex(w.Ask("50 00").payload), QByteArray("50 00"));
        QCOMPARE(ToHex(w.Ask("56 00").payload), QByteArray("56 00 00"));
    }

    void aFullTourRefusesMore() {
        sim::TourStore t;
        for (int i = 0; i < sim::TourStore::kMaxEntries; ++i) QVERIFY(t.Append(1, {1, 1}));
        QVERIFY(!t.Append(1, {1, 1}));
        QVERIFY(!t.Insert(1, 0, {1, 1}));
        QCOMPARE(t.Count(1), sim::TourStore::kMaxEntries);
    }

    void executingAnEmptyTourAnswers255() {
        UnitOnWire w;
        QCOMPARE(ToHex(w.Ask("37 00").payload), QByteArray("37 FF"));
        QCOMPARE(ToHex(w.Ask("37 07").payload), QByteArray("37 FF"));
        QCOMPARE(MoveStatus(w.Poll()) & 0x40, 0);
    }

    void aTourRunsThroughItsEntries() {
        UnitOnWire w;
        SavePresets(w);
        w.Ask("52 00 81 02");  // preset 1, camera 2 online on arrival, dwell 2 s
        w.Ask("52 00 42 81");  // preset 2, camera 1, blank while moving, dwell 1 s
        QCOMPARE(ToHex(w.Ask("37 00").payload), QByteArray("37 00"));

        struct Step {
            int atMs, pan;
            std::uint8_t videoMode;  // 0x64 query: routing and blanking
        };
        // 0..1 s to preset 1; dwell to 3 s; 2 s to preset 2, blanked; dwell to
        // 6 s; back to preset 1 by 8 s.
        const Step steps[] = {
            {500, 1500, 0x01}, {1500, 3000, 0x07}, {3500, 1500, 0x37}, {5500, -3000, 0x01}, {7000, 0, 0x01},
            {9000, 3000, 0x07},
        };
        int now = 0;
        for (const Step& s : steps) {
            w.clock.Advance(s.atMs - now);
            now = s.atMs;
            const Bytes status = w.Poll();
            QCOMPARE(Pan(status), s.pan);
            QCOMPARE(MoveStatus(status) & 0x40, 0x40);
            QCOMPARE(ToHex(w.Ask("64 80 00").payload), ToHex({0x64, s.videoMode, 0x0C}));
        }
        // The stop request ends it where it is.
        const Bytes stopped = w.Poll(0x02);
        QCOMPARE(MoveStatus(stopped) & 0x40, 0);
        w.clock.Advance(5000);
        QCOMPARE(Pan(w.Poll()), 3000);
    }

    void aLimitEndsATour() {
        UnitOnWire w;
        w.Ask("41 04 00 00 00 10 27 00");  // preset 4 at tilt 100.00, above the Up limit
        w.Ask("52 00 04 00");
        w.Ask("52 00 01 00");
        w.Ask("37 00");
        w.clock.Advance(10000);
        const Bytes s = w.Poll();
        QCOMPARE(Tilt(s), 8000);
        QCOMPARE(TiltStatus(s), std::uint8_t(0x80));
        QCOMPARE(MoveStatus(s) & 0x40, 0);
    }

    void jogOrMoveTakesOverFromATour() {
        UnitOnWire w;
        SavePresets(w);
        w.Ask("52 00 01 00");
        w.Ask("52 00 02 00");
        w.Ask("37 00");
        w.clock.Advance(500);
        QCOMPARE(MoveStatus(w.Poll(0x80, {10, 0, 0, 0, 0, 0})) & 0x40, 0);
        w.Ask("37 00");
        w.Ask("35");
        w.clock.Advance(5000);
        const Bytes s = w.Poll();
        QCOMPARE(Pan(s), 0);
        QCOMPARE(MoveStatus(s), std::uint8_t(0));
    }

    // A drive fault lights its bit on the axis that was driven, stops the axis
    // and the tour, and stays lit until a fault reset.
    void aDriveFaultEndsATour_data() {
        QTest::addColumn<bool>("timeout");
        QTest::addColumn<int>("bit");
        QTest::newRow("direction fault") << false << 0x04;
        QTest::newRow("time-out") << true << 0x08;
    }
    void aDriveFaultEndsATour() {
        QFETCH(bool, timeout);
        QFETCH(int, bit);
        sim::UnitConfig c = UnitOnWire::Defaults();
        (timeout ? c.faults.timeoutFaultAfterMs : c.faults.directionFaultAfterMs) = 500;
        UnitOnWire w(c);
        SavePresets(w);
        w.Ask("52 00 01 00");
        w.Ask("52 00 02 00");
        w.Ask("37 00");
        w.clock.Advance(300);
        Bytes s = w.Poll();
        QCOMPARE(PanStatus(s) & 0x0C, 0);
        QCOMPARE(MoveStatus(s) & 0x40, 0x40);
        w.clock.Advance(700);
        s = w.Poll();
        QCOMPARE(PanStatus(s) & 0x0C, bit);
        QCOMPARE(TiltStatus(s) & 0x0C, 0);
        QCOMPARE(MoveStatus(s) & 0x40, 0);
        QCOMPARE(Pan(s), 1500);  // stopped after half a second at 30 degrees per second
        w.clock.Advance(1000);
        QCOMPARE(Pan(w.Poll()), 1500);
        QCOMPARE(PanStatus(w.Poll(0x01)) & 0x0C, 0);  // the fault reset
    }

    void aCorruptTourCounts255AndAFullTourRefusesMore() {
        sim::UnitConfig c = UnitOnWire::Defaults();
        c.faults.corruptTour = 0;
        c.fullTour = 1;
        UnitOnWire w(c);
        w.Ask("52 00 01 02");
        QCOMPARE(ToHex(w.Ask("56 00").payload), QByteArray("56 00 FF"));
        QCOMPARE(ToHex(w.Ask("51 00 00").payload), QByteArray("51 00 00 01 02"));
        QCOMPARE(ToHex(w.Ask("51 00 01").payload), QByteArray("51 00 FF 00 00"));
        QCOMPARE(ToHex(w.Ask("56 01").payload), QByteArray("56 01 40"));
        QCOMPARE(ToHex(w.Ask("52 01 01 01").payload), QByteArray("52 01 FF 01 01"));
        QCOMPARE(ToHex(w.Ask("51 01 3F").payload), QByteArray("51 01 3F 01 01"));
    }

    void demoContentHasATour() {
        sim::UnitConfig c;
        UnitOnWire w(c);
        QCOMPARE(ToHex(w.Ask("56 00").payload), QByteArray("56 00 03"));
        QCOMPARE(ToHex(w.Ask("40 01").payload), QByteArray("40 01 94 11 00 E8 03 00 28 78 28 78"));
        QCOMPARE(ToHex(w.Ask("37 00").payload), QByteArray("37 00"));
    }
};

QTEST_GUILESS_MAIN(TestUnitTours)
#include "test_unit_tours.moc"
