// The capture history: line parsing, what a record says about its frame, and the
// two rings (records and bytes) checked against a plain reference.
#include <QtTest>

#include <deque>
#include <random>

#include "analyzer/frame_history.h"
#include "analyzer/history_model.h"

using namespace kvx;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Entries(const char* line) { return ParseLineEntries(QString::fromLatin1(line)); }

}  // namespace

class TestFrameHistory : public QObject {
    Q_OBJECT
private slots:
    void parseLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("hex");
        QTest::newRow("tx") << "02 01 40 1B 02 43 03" << "02 01 40 1B 02 43 03";
        QTest::newRow("rx, trailing space") << "06 01 31 02 1B 29 03 " << "06 01 31 02 1B 29 03";
        QTest::newRow("lower case") << "06 0a ff" << "06 0A FF";
        QTest::newRow("stops at junk") << "06 01 zz 31" << "06 01";
        QTest::newRow("lone digit dropped") << "06 0" << "06";
        QTest::newRow("empty") << "" << "";
    }
    void parseLine() {
        QFETCH(QString, line);
        QFETCH(QString, hex);
        const Bytes e = ParseLineEntries(line);
        FrameRecord r;
        r.entries = e;
        QCOMPARE(r.Hex(), hex);
    }

    void addressAndCode_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("tx");
        QTest::addColumn<int>("address");  // -1: none
        QTest::addColumn<int>("code");
        QTest::newRow("poll") << "02 01 31 00 30 03" << true << 1 << 0x31;
        QTest::newRow("stuffed address") << "02 1B 02 31 00 33 03" << true << 2 << 0x31;
        QTest::newRow("stuffed address and code") << "02 1B 1B 1B 03 18 03" << true << 0x1B << 0x03;
        QTest::newRow("reply") << "06 07 96 05 93 03 " << false << 7 << 0x96;
        QTest::newRow("reply from address 2") << "06 02 31 33 03 " << false << 2 << 0x31;
        QTest::newRow("address only") << "06 07 " << false << 7 << -1;
        QTest::newRow("time-out") << "" << false << -1 << -1;
    }
    void addressAndCode() {
        QFETCH(QString, line);
        QFETCH(bool, tx);
        QFETCH(int, address);
        QFETCH(int, code);
        const Bytes e = ParseLineEntries(line);
        FrameRecord r;
        r.direction = tx ? FrameDirection::Tx : FrameDirection::Rx;
        r.entries = e;
        QCOMPARE(r.Address() ? int(*r.Address()) : -1, address);
        QCOMPARE(r.Code() ? int(*r.Code()) : -1, code);
    }

    void oldestFramesGoWhenTheRingIsFull() {
        FrameHistory h(3, 1024);
        for (int i = 0; i < 5; ++i) h.Add(i, FrameDirection::Tx, FrameCheck::Sent, Bytes{std::uint8_t(i)});
        QCOMPARE(h.Size(), std::size_t(3));
        QCOMPARE(h.FirstSeq(), std::uint64_t(2));
        QCOMPARE(h.EndSeq(), std::uint64_t(5));
        QVERIFY(!h.Holds(1));
        for (std::uint64_t s = 2; s < 5; ++s) {
            QCOMPARE(h.At(s).timeMs, qint64(s));
            QCOMPARE(int(h.At(s).entries[0]), int(s));
        }
    }

    // Random frame sizes (none, small, up to the whole byte ring) against a deque
    // that keeps what the history claims to hold: every held frame reads back
    // exactly, the newest frame is always held, and nothing is dropped while both
    // rings still have room. The large ring starts small and grows (moving what
    // it holds) while the frames outgrow it.
    void byteRingMatchesReference_data() {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("bytesCap");
        QTest::addColumn<int>("longest");
        QTest::newRow("16 bytes") << 50 << 16 << 5;
        QTest::newRow("64 bytes") << 50 << 64 << 20;
        QTest::newRow("1000 bytes") << 50 << 1000 << 20;
        QTest::newRow("growing to 1 MiB") << 3000 << (1 << 20) << 300;
    }
    void byteRingMatchesReference() {
        QFETCH(int, frames);
        QFETCH(int, bytesCap);
        QFETCH(int, longest);
        std::mt19937 rng(7);
        FrameHistory h{std::size_t(frames), std::size_t(bytesCap)};
        std::deque<Bytes> ref;  // ref.back() is the newest; aligned to EndSeq
        std::size_t grewTo = 0;
        std::deque<std::size_t> recent;  // widths of the last `frames` frames added
        for (int i = 0; i < 8000; ++i) {
            std::uniform_int_distribution<int> len(0, i % 97 == 0 ? bytesCap : longest);
            Bytes b(std::size_t(len(rng)));
            for (auto& x : b) x = std::uint8_t(rng());
            h.Add(i, i % 2 ? FrameDirection::Rx : FrameDirection::Tx, FrameCheck::Good, b);
            ref.push_back(Bytes(b.begin(), b.begin() + std::ptrdiff_t(std::min<std::size_t>(b.size(), 0xFFFF))));
            QVERIFY(h.Size() >= 1);
            QVERIFY(h.Size() <= std::size_t(frames));
            QVERIFY(h.ByteCapacity() <= std::size_t(bytesCap));
            // Only the byte cap may keep the history below its frame cap: while the
            // last `frames` frames take at most half of it, all of them are held.
            recent.push_back(std::max<std::size_t>(b.size(), 1));
            if (recent.size() > std::size_t(frames)) recent.pop_front();
            std::size_t wanted = 0;
            for (std::size_t w : recent) wanted += w;
            if (wanted <= std::size_t(bytesCap) / 2) QCOMPARE(h.Size(), recent.size());
            while (ref.size() > h.Size()) ref.pop_front();
            QCOMPARE(ref.size(), h.Size());
            grewTo = std::max(grewTo, h.ByteCapacity());
            if (frames > 100 && i % 50 != 0) continue;  // the long case is checked now and then
            std::size_t held = 0;
            for (std::uint64_t s = h.FirstSeq(); s < h.EndSeq(); ++s) {
                const FrameRecord r = h.At(s);
                const Bytes& want = ref[std::size_t(s - h.FirstSeq())];
                QVERIFY2(Bytes(r.entries.begin(), r.entries.end()) == want, qPrintable(QString::number(i)));
                QCOMPARE(r.timeMs, qint64(s));
                held += want.size();
            }
            QVERIFY(held <= std::size_t(bytesCap));
        }
        if (frames > 100) QVERIFY(grewTo > 16u << 10);  // the case did make the ring grow
    }

    // Nothing is allocated before the first frame; at the frame cap the memory
    // stops growing, whatever the number of frames after it; Clear lets it all go.
    void memoryFollowsWhatIsHeld() {
        FrameHistory h;
        QCOMPARE(h.MemoryBytes(), std::size_t(0));
        const Bytes poll = Entries("02 00 31 00 00 00 00 00 00 00 31 03");
        const Bytes status = Entries("06 00 31 10 27 00 F0 D8 FF 00 00 00 00 00 00 00 00 00 00 1B 06 03 ");
        const auto feed = [&](std::size_t frames) {
            for (std::size_t i = 0; i < frames; ++i)
                h.Add(qint64(h.EndSeq()), h.EndSeq() % 2 ? FrameDirection::Rx : FrameDirection::Tx, FrameCheck::Good,
                      h.EndSeq() % 2 ? status : poll);
        };
        feed(FrameHistory::kDefaultFrames);
        QCOMPARE(h.Size(), FrameHistory::kDefaultFrames);
        const std::size_t atCap = h.MemoryBytes();
        const std::size_t held = FrameHistory::kDefaultFrames / 2 * (poll.size() + status.size());
        qInfo("history at its frame cap: %zu bytes for %zu bytes of frames", atCap, held);
        QVERIFY(h.ByteCapacity() >= held);
        QVERIFY(h.ByteCapacity() <= 2 * held);
        feed(19 * FrameHistory::kDefaultFrames);
        QCOMPARE(h.Size(), FrameHistory::kDefaultFrames);
        QCOMPARE(h.MemoryBytes(), atCap);
        QCOMPARE(Bytes(h.At(h.EndSeq() - 1).entries.begin(), h.At(h.EndSeq() - 1).entries.end()), status);
        QCOMPARE(Bytes(h.At(h.FirstSeq()).entries.begin(), h.At(h.FirstSeq()).entries.end()), poll);
        h.Clear();
        QCOMPARE(h.MemoryBytes(), std::size_t(0));
        QCOMPARE(h.Size(), std::size_t(0));
    }

    void noDropWhileThereIsRoom() {
        FrameHistory h(100, 100);
        for (int i = 0; i < 25; ++i) h.Add(i, FrameDirection::Tx, FrameCheck::Sent, Bytes(4, std::uint8_t(i)));
        QCOMPARE(h.Size(), std::size_t(25));
        h.Add(25, FrameDirection::Tx, FrameCheck::Sent, Bytes(4, 25));
        QCOMPARE(h.Size(), std::size_t(25));  // the 26th frame's bytes wrap onto the first
        QCOMPARE(h.FirstSeq(), std::uint64_t(1));
    }

    // The history at full with the traffic of a polling session: poll frames and
    // status replies.
    void memoryAtFullIsBounded() {
        FrameHistory h;
        const Bytes poll = Entries("02 00 31 00 00 00 00 00 00 00 31 03");
        const Bytes status = Entries("06 00 31 10 27 00 F0 D8 FF 00 00 00 00 00 00 00 00 00 00 1B 06 03 ");
        for (int i = 0; i < 2 * int(FrameHistory::kDefaultFrames); ++i)
            h.Add(i, i % 2 ? FrameDirection::Rx : FrameDirection::Tx, FrameCheck::Good, i % 2 ? status : poll);
        QCOMPARE(h.Size(), FrameHistory::kDefaultFrames);
        qInfo("history at full: %zu bytes", h.MemoryBytes());
        QVERIFY(h.MemoryBytes() < 40u << 20);
        // Even frames of the longest kind cannot take more than the byte ring.
        FrameHistory worst;
        const Bytes longest(2005, 0x1B);
        for (int i = 0; i < 20'000; ++i) worst.Add(i, FrameDirection::Tx, FrameCheck::Sent, longest);
        QVERIFY(worst.MemoryBytes() <= FrameHistory::kDefaultBytes + FrameHistory::kDefaultFrames * 16 * 2);
    }

    void filter_data() {
        QTest::addColumn<int>("code");       // -1: any
        QTest::addColumn<int>("direction");  // -1: both
        QTest::addColumn<int>("rows");
        QTest::newRow("everything") << -1 << -1 << 5;
        QTest::newRow("code 31") << 0x31 << -1 << 2;
        QTest::newRow("code 31, RX") << 0x31 << int(FrameDirection::Rx) << 1;
        QTest::newRow("TX") << -1 << int(FrameDirection::Tx) << 2;
        QTest::newRow("RX, time-out included") << -1 << int(FrameDirection::Rx) << 3;
        QTest::newRow("code 85") << 0x85 << -1 << 1;
    }
    void filter() {
        QFETCH(int, code);
        QFETCH(int, direction);
        QFETCH(int, rows);
        FrameHistory h;
        h.Add(1, FrameDirection::Tx, FrameCheck::Sent, Entries("02 00 31 00 31 03"));
        h.Add(2, FrameDirection::Rx, FrameCheck::Good, Entries("06 00 31 31 03 "));
        h.Add(3, FrameDirection::Tx, FrameCheck::Sent, Entries("02 00 85 85 03"));
        h.Add(4, FrameDirection::Rx, FrameCheck::TimeOut, {});
        h.Add(5, FrameDirection::Rx, FrameCheck::BadLrc, Entries("06 00 96 00 03 "));
        HistoryFilter f;
        if (code >= 0) f.code = std::uint8_t(code);
        if (direction >= 0) f.direction = FrameDirection(direction);
        HistoryModel model(h);
        model.SetFilter(f);
        QCOMPARE(model.rowCount(), rows);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(WriteHistory(h, f, HistoryFormat::Csv, out));
        QCOMPARE(out.data().count('\n'), rows + 1);  // and a header line
    }

    void modelFollowsAndPauses() {
        FrameHistory h(4, 1024);
        HistoryModel model(h);
        model.Rebuild();
        QCOMPARE(model.rowCount(), 0);
        for (int i = 0; i < 3; ++i) h.Add(i, FrameDirection::Tx, FrameCheck::Sent, Entries("02 00 31 00 31 03"));
        QCOMPARE(model.rowCount(), 0);  // nothing until it is refreshed
        model.Refresh();
        QCOMPARE(model.rowCount(), 3);
        model.SetPaused(true);
        for (int i = 3; i < 6; ++i) h.Add(i, FrameDirection::Rx, FrameCheck::Good, Entries("06 00 31 31 03 "));
        model.Refresh();
        QCOMPARE(model.rowCount(), 1);  // paused: no new rows, and the dropped ones went
        QCOMPARE(model.data(model.index(0, HistoryModel::Direction)).toString(), QStringLiteral("TX"));
        model.SetPaused(false);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.data(model.index(3, HistoryModel::Name)).toString(), QStringLiteral("CmdJogPoll"));
        QCOMPARE(model.data(model.index(3, HistoryModel::Check)).toString(), QStringLiteral("good"));
        QCOMPARE(model.data(model.index(3, HistoryModel::Bytes)).toString(), QStringLiteral("06 00 31 31 03"));
    }
};

QTEST_GUILESS_MAIN(TestFrameHistory)
#include "test_frame_history.moc"
