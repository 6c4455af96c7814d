// Fault injection, the delayed answers of the alignment procedures, and
// several units sharing one line.
#include <QSignalSpy>
#include <QtTest>

#include "sim_fixture.h"

using namespace kvx;
using namespace kvx::simtest;

namespace {
// Drives virtual units with faults or slow procedures configured and checks which replies come
// back, in what state and when. Immediate replies are the return value of Send, while delayed ones
// arrive later through the unit's output signal and are caught with a spy. The last test feeds the
// same frames to two units to check how they share a line.
const Bytes kPoll = Hex("31 00 00 00 00 00 00 00");

// The given faults replace the whole fault part, while everything else keeps the fixture's
// defaults.
sim::UnitConfig WithFaults(const sim::FaultConfig& f) {
    sim::UnitConfig c = UnitOnWire::Defaults();
    c.faults = f;
    return c;
}

// QByteArray holds plain char, which may be signed; the conversion to an unsigned byte keeps the
// bit pattern, so 0x9A stays 0x9A.
Bytes FromQByteArray(const QByteArray& a) { return Bytes(a.begin(), a.end()); }
}  // namespace

class TestUnitFaults : public QObject {
    Q_OBJECT
private slots:
    // Which of six polls in a row come back, and how.
    void repliesUnderFaults_data() {
        QTest::addColumn<int>("silent");
        QTest::addColumn<int>("dropEvery");
        QTest::addColumn<int>("corruptEvery");
        QTest::addColumn<QString>("outcomes");  // g good, b bad LRC, - nothing
        QTest::newRow("no fault") << 0 << 0 << 0 << "gggggg";
        QTest::newRow("silent") << 1 << 0 << 0 << "------";
        // Counting starts at 1, so the third and sixth replies are lost.
        QTest::newRow("drop every 3rd") << 0 << 3 << 0 << "gg-gg-";
        QTest::newRow("corrupt every LRC") << 0 << 0 << 1 << "bbbbbb";
        QTest::newRow("corrupt every 2nd") << 0 << 0 << 2 << "gbgbgb";
        // Dropped replies still count towards the corruption: the second and fourth are damaged,
        // the third is lost, and on the sixth, where both faults fall due, the drop wins.
        QTest::newRow("drop 3rd, corrupt 2nd") << 0 << 3 << 2 << "gb-bg-";
    }
    void repliesUnderFaults() {
        QFETCH(int, silent);
        QFETCH(int, dropEvery);
        QFETCH(int, corruptEvery);
        QFETCH(QString, outcomes);
        // The braces fill the fields by position: silent, drop, corrupt, junk bytes, delay in ms.
        // Reordering the struct would change what these tests inject, and the fields after them
        // keep their defaults.
        UnitOnWire w(WithFaults({silent != 0, dropEvery, corruptEvery, 0, 0}));
        QString got;
        for (int i = 0; i < 6; ++i) {
            const Bytes wire = w.Send(kPoll);
            if (wire.empty()) {
                got += '-';
                continue;
            }
            const ReplyStatus s = DecodeOne(wire, 1).status;
            // Any other status becomes '?', which matches no expected string and so fails the row.
            got += s == ReplyStatus::Good ? 'g' : s == ReplyStatus::BadLrc ? 'b' : '?';
        }
        QCOMPARE(got, outcomes);
    }

    void silentUnitStillActs() {
        UnitOnWire w(WithFaults({true, 0, 0, 0, 0}));
        w.Send(Hex("9F 07"));
        // No reply exists to look at, so the new address is read from the unit itself.
        QVERIFY(w.unit->Address() == 7);
    }

    void junkBeforeTheAck() {
        UnitOnWire w(WithFaults({false, 0, 0, 5, 0}));
        const Bytes wire = w.Send(kPoll);
        const Reply r = DecodeOne(wire, 1);
        QCOMPARE(r.junk, std::size_t(5));
        QCOMPARE(r.status, ReplyStatus::Good);
        // The noise must hold no byte that needs stuffing, since such a byte could be taken for
        // part of the framing.
        for (std::size_t i = 0; i < 5; ++i) QVERIFY(!NeedsStuffing(wire[i]));
    }

    void replyDelay() {
        UnitOnWire w(WithFaults({false, 0, 0, 0, 40}));
        QSignalSpy out(w.unit.get(), &sim::VirtualUnit::output);
        // With a delay set, Send returns nothing even for a good request. The second request is
        // accepted while the first reply is still pending, unlike during the slow procedures.
        QVERIFY(w.Send(kPoll).empty());
        QVERIFY(w.Send(Hex("9A")).empty());
        QCOMPARE(out.size(), 0);
        // The manual clock is never advanced here: the delay runs in real time and needs the event
        // loop, which this wait keeps going. Both replies must then come out in the order of their
        // requests.
        QTRY_COMPARE_WITH_TIMEOUT(out.size(), 2, 2000);
        QCOMPARE(DecodeOne(FromQByteArray(out[0][0].toByteArray()), 1).payload.front(), std::uint8_t(0x31));
        QCOMPARE(DecodeOne(FromQByteArray(out[1][0].toByteArray()), 1).payload.front(), std::uint8_t(0x9A));
    }

    // The alignment procedures and the preset clear answer late and the unit
    // hears nothing meanwhile.
    void slowProceduresAnswerLate_data() {
        QTest::addColumn<Bytes>("request");
        QTest::addColumn<Bytes>("reply");
        QTest::newRow("9D") << Hex("9D") << Hex("9D 00 80 00 00 80 00");
        QTest::newRow("9E") << Hex("9E") << Hex("9E 03 00 80 00 00 80 00");
        QTest::newRow("94") << Hex("94") << Hex("94");
    }
    void slowProceduresAnswerLate() {
        QFETCH(Bytes, request);
        QFETCH(Bytes, reply);
        sim::UnitConfig c = UnitOnWire::Defaults();
        // Both delays are set so that one test body serves all rows: the alignment delay covers 9D
        // and 9E, the clear delay covers 94, which the fixture's defaults would answer at once.
        c.alignDelayMs = 60;
        c.clearDelayMs = 60;
        UnitOnWire w(c);
        QSignalSpy out(w.unit.get(), &sim::VirtualUnit::output);
        QVERIFY(w.Send(request).empty());
        QVERIFY(w.unit->Busy());
        // This poll meets a busy unit and is thrown away, not queued; the count at the end would
        // be 2 if it were answered late.
        QVERIFY(w.Send(kPoll).empty());
        QTRY_COMPARE_WITH_TIMEOUT(out.size(), 1, 2000);
        const Reply r = DecodeOne(FromQByteArray(out[0][0].toByteArray()), 1);
        QCOMPARE(r.status, ReplyStatus::Good);
        QCOMPARE(ToHex(r.payload), ToHex(reply));
        QVERIFY(!w.unit->Busy());
        QCOMPARE(w.Ask(kPoll).status, ReplyStatus::Good);
        QCOMPARE(out.size(), 1);  // the poll heard while busy was never answered
    }

    // The homing cycle reports the index points the unit is set to find.
    void homingFindsTheConfiguredIndexPoints_data() {
        // The value is a bit mask, 1 for pan and 2 for tilt, and comes back as the second byte of
        // the reply.
        QTest::addColumn<int>("found");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("both") << 3 << QByteArray("9E 03 00 80 00 00 80 00");
        QTest::newRow("pan only") << 1 << QByteArray("9E 01 00 80 00 00 80 00");
        QTest::newRow("tilt only") << 2 << QByteArray("9E 02 00 80 00 00 80 00");
        QTest::newRow("none") << 0 << QByteArray("9E 00 00 80 00 00 80 00");
    }
    void homingFindsTheConfiguredIndexPoints() {
        QFETCH(int, found);
        QFETCH(QByteArray, reply);
        sim::UnitConfig c = UnitOnWire::Defaults();
        c.alignDelayMs = 10;
        c.homingIndex = static_cast<std::uint8_t>(found);
        UnitOnWire w(c);
        QSignalSpy out(w.unit.get(), &sim::VirtualUnit::output);
        QVERIFY(w.Send(Hex("9E")).empty());
        QTRY_COMPARE_WITH_TIMEOUT(out.size(), 1, 2000);
        QCOMPARE(ToHex(DecodeOne(FromQByteArray(out[0][0].toByteArray()), 1).payload), reply);
    }

    void cameraConfigIsReported_data() {
        QTest::addColumn<int>("config");
        // Values 0 to 3 are all that the two status bits can express.
        for (int i = 0; i < 4; ++i) QTest::addRow("%d", i) << i;
    }
    void cameraConfigIsReported() {
        QFETCH(int, config);
        sim::UnitConfig c = UnitOnWire::Defaults();
        c.cameraConfig = static_cast<std::uint8_t>(config);
        UnitOnWire w(c);
        QCOMPARE(PanStatus(w.Poll()) & 0x03, config);
    }

    // Units 1 and 2 on one line: each answers its own address, only the first
    // answers a broadcast, and both act on it.
    void multiDrop() {
        sim::ManualClock clock;
        sim::UnitConfig c1 = UnitOnWire::Defaults();
        sim::UnitConfig c2 = c1;
        c2.address = 2;
        sim::VirtualUnit u1(c1, &clock), u2(c2, &clock);
        // Only one unit may answer a broadcast, otherwise two replies would meet on the same line.
        // The other one still carries out the command.
        u2.SetAnswersBroadcast(false);
        auto line = [&](std::uint8_t address, const Bytes& payload) {
            const Bytes wire = EncodeRequest(address, payload);
            // Every frame goes to both units, as on a shared line, and the pair keeps their
            // answers apart so that silence can be checked for each.
            return std::make_pair(u1.Feed(wire), u2.Feed(wire));
        };
        auto [a1, a2] = line(2, kPoll);
        QVERIFY(a1.empty());
        QCOMPARE(int(DecodeOne(a2, 2).address), 2);
        std::tie(a1, a2) = line(0, Hex("9F 80"));
        // The reply is decoded with seed 0, the address the request was sent to, although the unit
        // reports its own address 1 in the payload.
        QCOMPARE(ToHex(DecodeOne(a1, 0).payload), QByteArray("9F 01"));
        QVERIFY(a2.empty());
        std::tie(a1, a2) = line(0, Hex("9F 05"));
        // Setting an address by broadcast reaches both units, so they end up sharing address 5.
        QCOMPARE(int(u1.Address()), 5);
        QCOMPARE(int(u2.Address()), 5);
    }
};

QTEST_GUILESS_MAIN(TestUnitFaults)
#include "test_unit_faults.moc"
