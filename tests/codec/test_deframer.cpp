// The reply deframer fed one byte at a time, and a long stream of replies and
// noise decoded reply by reply where it lies.
#include <QtTest>

#include <random>

#include "codec/deframer.h"
#include "codec/frame_codec.h"

using namespace kvx;
using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(kvx::ReplyStatus)

class TestDeframer : public QObject {
    Q_OBJECT
private slots:
    // The worked reply 06 01 31 1B 82 1B 9B 29 03, then the start of the next.
    void oneByteAtATime() {
        const Bytes wire{0x55, 0x06, 0x01, 0x31, 0x1B, 0x82, 0x1B, 0x9B, 0x29, 0x03, 0x06, 0x01};
        FrameBuffer rx{};
        ReplyDeframer d(rx);
        std::size_t i = 0;
        while (i < wire.size() && !d.Feed(wire[i])) ++i;
        QCOMPARE(i, std::size_t(9));  // the ETX ended it
        QVERIFY(d.Done());
        QVERIFY(d.Feed(0x06));  // nothing more is taken
        QCOMPARE(d.Consumed(), std::size_t(10));
        const DecodedReply r = d.Result(0x01);
        QCOMPARE(r.status, ReplyStatus::Good);
        QCOMPARE(r.address, std::uint8_t(0x01));
        QCOMPARE(Bytes(rx.begin(), rx.begin() + long(r.stored)), (Bytes{0x31, 0x02, 0x1B, 0x29, 0x03}));
        QCOMPARE(d.Result(0x02).status, ReplyStatus::BadLrc);
    }

    // Whether a lone ACK or ESC at the end is followed by more is settled only
    // when the waiting bytes run out.
    void endOfInput_data() {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<kvx::ReplyStatus>("status");
        QTest::addColumn<int>("stored");
        QTest::newRow("nothing") << Bytes{} << ReplyStatus::NothingWaiting << 0;
        QTest::newRow("noise") << Bytes{0x55, 0xAA} << ReplyStatus::NoAck << 0;
        QTest::newRow("ACK last") << Bytes{0x55, 0x06} << ReplyStatus::NothingAfterAck << 0;
        QTest::newRow("ESC as address") << Bytes{0x06, 0x1B} << ReplyStatus::Incomplete << 0;
        QTest::newRow("ESC last is stored") << Bytes{0x06, 0x01, 0x31, 0x1B} << ReplyStatus::Incomplete << 2;
    }
    void endOfInput() {
        QFETCH(Bytes, bytes);
        QFETCH(kvx::ReplyStatus, status);
        QFETCH(int, stored);
        FrameBuffer rx{};
        ReplyDeframer d(rx);
        for (auto b : bytes) QVERIFY(!d.Feed(b));
        QVERIFY(!d.Done());
        d.EndOfInput();
        QVERIFY(d.Done());
        QCOMPARE(d.Result(0x01).status, status);
        QCOMPARE(int(d.Result(0x01).stored), stored);
        if (stored == 2) QCOMPARE(rx[1], std::uint8_t(0x1B));
    }

    // Replies with random payloads (every stuffed value among them), with noise
    // that holds no ACK or ETX between them, decoded one after another from one
    // buffer: every payload comes back in order and nothing is left over.
    void streamOfReplies() {
        std::mt19937 rng(9);
        std::vector<Bytes> sent;
        Bytes stream;
        for (int n = 0; n < 500; ++n) {
            Bytes payload(1 + rng() % 40);
            for (auto& b : payload) b = std::uint8_t(rng() % 8 == 0 ? 0x1B : rng());
            const auto noise = rng() % 5;
            for (unsigned i = 0; i < noise; ++i) stream.push_back(std::uint8_t(0x40 + rng() % 0x40));
            const Bytes frame = EncodeFrame(ACK, std::uint8_t(rng()), 0x07, payload);
            stream.insert(stream.end(), frame.begin(), frame.end());
            sent.push_back(payload);
        }
        std::span<const std::uint8_t> waiting(stream);
        for (const Bytes& payload : sent) {
            FrameBuffer rx{};
            const DecodedReply r = DecodeReply(waiting, 0x07, rx);
            QCOMPARE(r.status, ReplyStatus::Good);
            QCOMPARE(r.stored, payload.size() + 2);
            QCOMPARE(Bytes(rx.begin(), rx.begin() + long(payload.size())), payload);
            waiting = waiting.subspan(r.consumed);
        }
        QVERIFY(waiting.empty());
    }
};

QTEST_APPLESS_MAIN(TestDeframer)
#include "test_deframer.moc"
