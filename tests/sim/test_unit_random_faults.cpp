// The seeded random faults of the virtual unit, their command-line options, and
// the bound on replies waiting to go out late.
#include <QtTest>

#include "codec/command_code.h"
#include "sim/sim_options.h"
#include "sim_fixture.h"

using namespace kvx;
using namespace kvx::simtest;

namespace {
// Polls virtual units over and over and judges the raw bytes that come back when replies are
// spoilt or held up. RandomFaults turns a share, a mask of kinds and a seed into a unit
// configuration. The tests run such a unit in step with a healthy one, or with units of the same
// and another seed, and compare the replies turn by turn. Apart from that, the command-line parser
// must yield the same three settings, and a long reply delay fills the queue of late replies.
const Bytes kPoll = Hex("31 00 00 00 00 00 00 00");

// The share is a fraction from 0 to 1, not a percentage, and kinds is a mask built from FaultBit
// values.
sim::UnitConfig RandomFaults(double share, unsigned kinds, std::uint32_t seed = 1) {
    sim::UnitConfig c = UnitOnWire::Defaults();
    c.faults.randomShare = share;
    c.faults.randomKinds = kinds;
    c.faults.randomSeed = seed;
    return c;
}
}  // namespace

class TestUnitRandomFaults : public QObject {
    Q_OBJECT
private slots:
    // Every reply faulted with one kind: what reaches the line, beside the
    // reply a healthy unit in the same state sends.
    void eachKind_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("drop") << int(sim::RandomFault::Drop);
        QTest::newRow("corrupt") << int(sim::RandomFault::Corrupt);
        QTest::newRow("cut") << int(sim::RandomFault::Cut);
        QTest::newRow("junk") << int(sim::RandomFault::Junk);
        QTest::newRow("code") << int(sim::RandomFault::OtherCode);
    }
    void eachKind() {
        QFETCH(int, kind);
        const auto k = static_cast<sim::RandomFault>(kind);
        // A share of 1.0 faults each reply, and the single bit in the mask leaves only the row's
        // kind to draw.
        UnitOnWire faulty(RandomFaults(1.0, sim::FaultBit(k), std::uint32_t(kind) + 7));
        UnitOnWire healthy;
        // Neither clock is advanced and both units get the same polls, so the healthy reply shows
        // what the faulty one started from.
        for (int i = 0; i < 50; ++i) {
            const Bytes got = faulty.Send(kPoll);
            const Bytes good = healthy.Send(kPoll);
            switch (k) {
            case sim::RandomFault::Drop:
                QVERIFY(got.empty());
                break;
            case sim::RandomFault::Corrupt: {
                QCOMPARE(got.size(), good.size());
                int differ = 0;
                // Each comparison adds 0 or 1. The size check above returns on a mismatch, so
                // good[j] stays in range.
                for (std::size_t j = 0; j < got.size(); ++j) differ += got[j] != good[j];
                QCOMPARE(differ, 1);
                break;
            }
            case sim::RandomFault::Cut:
                // At least one byte must arrive and at least one must be lost; what arrives is an
                // unchanged beginning of the healthy reply.
                QVERIFY(!got.empty() && got.size() < good.size());
                QVERIFY(std::equal(got.begin(), got.end(), good.begin()));
                QCOMPARE(got.front(), ACK);
                break;
            case sim::RandomFault::Junk: {
                const Reply r = DecodeOne(got, 1);
                QCOMPARE(r.status, ReplyStatus::Good);
                QVERIFY(r.junk >= 1 && r.junk <= 16);
                // The whole healthy reply must follow the junk: with 3 junk bytes, got[3] matches
                // good[0].
                QVERIFY(std::equal(good.begin(), good.end(), got.begin() + long(r.junk)));
                // ETX closes a frame, so the junk must not hold one.
                for (std::size_t j = 0; j < r.junk; ++j) QVERIFY(got[j] != ETX);
                break;
            }
            case sim::RandomFault::OtherCode: {
                const Reply r = DecodeOne(got, 1);
                const Reply g = DecodeOne(good, 1);
                QCOMPARE(r.status, ReplyStatus::Good);
                // A Good status with a changed code means the LRC fits the new code. Only the code
                // tells the host that this is not the answer to its poll.
                QVERIFY(r.payload.front() != 0x31);
                QVERIFY(HasDispatchEntry(r.payload.front()));
                QVERIFY(std::equal(r.payload.begin() + 1, r.payload.end(), g.payload.begin() + 1));
                break;
            }
            }
        }
        QCOMPARE(faulty.unit->Faults().RandomFaults(k), 50L);
    }

    // A share of 5 % over many replies, drawn from all kinds; the same seed
    // gives the same faults, another seed others.
    void shareAndSeed() {
        UnitOnWire a(RandomFaults(0.05, sim::kAllRandomFaults, 42));
        UnitOnWire b(RandomFaults(0.05, sim::kAllRandomFaults, 42));
        UnitOnWire c(RandomFaults(0.05, sim::kAllRandomFaults, 43));
        int same = 0;
        int sameAsOther = 0;
        for (int i = 0; i < 4000; ++i) {
            // Unit a is polled once a turn and that reply is used twice; a second poll would put
            // it ahead of b and c.
            const Bytes ra = a.Send(kPoll);
            same += ra == b.Send(kPoll);
            sameAsOther += ra == c.Send(kPoll);
        }
        QCOMPARE(same, 4000);
        QVERIFY(sameAsOther < 4000);
        long total = 0;
        for (std::size_t k = 0; k < sim::kRandomFaultKinds; ++k) {
            const long n = a.unit->Faults().RandomFaults(static_cast<sim::RandomFault>(k));
            QVERIFY2(n > 0, qPrintable(QString("kind %1 never drawn").arg(k)));
            total += n;
        }
        // 4000 polls at 0.05 give 200. The bounds leave 60 either way for chance, and the fixed
        // seed makes the count repeat from run to run.
        QVERIFY2(total > 140 && total < 260, qPrintable(QString::number(total)));  // 200 expected
    }

    void options_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("share");
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("kinds");
        const int all = int(sim::kAllRandomFaults);
        // With no options the share is 0, so no reply is faulted although all kinds are enabled.
        QTest::newRow("none") << QStringList{} << true << 0.0 << 1 << all;
        QTest::newRow("5 %") << QStringList{"--fault-share", "5", "--fault-seed", "9"} << true << 0.05 << 9 << all;
        const int cutAndCode = int(sim::FaultBit(sim::RandomFault::Cut) | sim::FaultBit(sim::RandomFault::OtherCode));
        // The option is in percent, so 0.5 becomes 0.005; the names in the list are joined into
        // one mask and the seed keeps its default.
        QTest::newRow("kinds") << QStringList{"--fault-share", "0.5", "--fault-kinds", "cut,code"} << true << 0.005 << 1
                               << cutAndCode;
        QTest::newRow("share over 100") << QStringList{"--fault-share", "101"} << false << 0.0 << 0 << 0;
        QTest::newRow("negative share") << QStringList{"--fault-share", "-1"} << false << 0.0 << 0 << 0;
        // One unknown name rejects the whole list, even beside a valid one.
        QTest::newRow("unknown kind") << QStringList{"--fault-kinds", "drop,melt"} << false << 0.0 << 0 << 0;
        QTest::newRow("empty kinds") << QStringList{"--fault-kinds", ""} << false << 0.0 << 0 << 0;
    }
    void options() {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        QFETCH(double, share);
        QFETCH(int, seed);
        QFETCH(int, kinds);
        sim::SimOptions o;
        QString message;
        const auto result = sim::ParseSimCommandLine(QStringList{"kvx400-sim"} + args, &o, &message);
        QCOMPARE(result == sim::SimCommandLine::Run, ok);
        if (!ok) {
            // The values in a rejected row are only fillers, so the test ends here without
            // comparing them.
            QVERIFY2(message.contains("--fault-"), qPrintable(message));
            return;
        }
        // QCOMPARE allows doubles a tiny relative difference, so rounding in the percent
        // conversion does no harm.
        QCOMPARE(o.faults.randomShare, share);
        QCOMPARE(int(o.faults.randomSeed), seed);
        QCOMPARE(int(o.faults.randomKinds), kinds);
    }

    // A flood of requests to a unit that answers a minute late: the queue of
    // late replies stops at its bound, dropping the oldest, and still answers.
    void lateRepliesAreBounded() {
        sim::UnitConfig c = UnitOnWire::Defaults();
        c.faults.replyDelayMs = 60000;
        UnitOnWire w(c);
        const int extra = 100;
        // The clock stands still, so no reply falls due and each request adds one to the queue.
        // The last 100 each push out an older reply.
        for (std::size_t i = 0; i < sim::VirtualUnit::kMaxDelayedReplies + extra; ++i) QVERIFY(w.Send(kPoll).empty());
        QCOMPARE(w.unit->DelayedReplies(), sim::VirtualUnit::kMaxDelayedReplies);
        QCOMPARE(w.unit->DroppedDelayedReplies(), long(extra));
    }
};

QTEST_GUILESS_MAIN(TestUnitRandomFaults)
#include "test_unit_random_faults.moc"
