// The fixed receive buffer: finding ETXs once, consuming in place, and what is
// dropped when a line fills it without an ETX.
#include <QtTest>

#include "codec/frame_codec.h"
#include "link/receive_buffer.h"

using namespace kvx;
using Bytes = std::vector<std::uint8_t>;

namespace {
void Put(ReceiveBuffer& b, const Bytes& bytes) {
    std::span<const std::uint8_t> rest(bytes);
    while (!rest.empty()) {
        const auto space = b.Space();
        const std::size_t n = std::min(space.size(), rest.size());
        std::copy_n(rest.begin(), n, space.begin());
        b.Commit(n);
        rest = rest.subspan(n);
    }
}
Bytes Repeat(std::size_t n, std::uint8_t value) { return Bytes(n, value); }
}  // namespace

class TestReceiveBuffer : public QObject {
    Q_OBJECT
private slots:
    void etxIsFoundAsBytesArriveAndAfterConsuming() {
        ReceiveBuffer b;
        Put(b, {0x06, 0x01, 0x31});
        QVERIFY(!b.HasEtx());
        Put(b, {0x30, 0x03, 0x06, 0x01, 0x33, 0x32, 0x03, 0x55});
        QVERIFY(b.HasEtx());
        QCOMPARE(b.Size(), std::size_t(11));
        b.Consume(5);  // the first reply
        QVERIFY(b.HasEtx());  // the second one's ETX
        QCOMPARE(b.Waiting().front(), std::uint8_t(0x06));
        b.Consume(5);
        QVERIFY(!b.HasEtx());
        QCOMPARE(b.Waiting().size(), std::size_t(1));
        b.Consume(1);
        QCOMPARE(b.Space().size(), ReceiveBuffer::kCapacity);  // empty again: all the room back
        QCOMPARE(b.Dropped(), std::uint64_t(0));
    }

    // Waiting bytes move to the front when room is asked for, ETX position included.
    void compactingKeepsTheWaitingBytes() {
        ReceiveBuffer b;
        Put(b, Repeat(ReceiveBuffer::kCapacity - 4, 0x55));
        b.Consume(ReceiveBuffer::kCapacity - 6);
        Put(b, {0x06, 0x01, 0x31, 0x30, 0x03, 0x06});
        QCOMPARE(b.Size(), std::size_t(8));
        QVERIFY(b.HasEtx());
        b.Consume(2);
        QCOMPARE(Bytes(b.Waiting().begin(), b.Waiting().end()), (Bytes{0x06, 0x01, 0x31, 0x30, 0x03, 0x06}));
        QVERIFY(b.HasEtx());
        QCOMPARE(b.Dropped(), std::uint64_t(0));
    }

    // A full buffer with no ETX: what cannot begin a usable reply goes.
    void overflow_data() {
        QTest::addColumn<Bytes>("fill");  // exactly kCapacity bytes
        QTest::addColumn<int>("kept");    // of them, before the next byte
        const auto cap = ReceiveBuffer::kCapacity;
        QTest::newRow("noise") << Repeat(cap, 0x55) << 0;
        Bytes withAck = Repeat(cap - 10, 0x55);
        withAck.push_back(ACK);
        withAck.insert(withAck.end(), 9, 0x41);
        QTest::newRow("a reply starting near the end") << withAck << 10;
        Bytes twoAcks = Repeat(cap, 0x06);
        QTest::newRow("ACKs throughout") << twoAcks << 1;
        Bytes ackFirst{ACK};
        ackFirst.insert(ackFirst.end(), cap - 1, 0x41);
        QTest::newRow("one reply longer than the buffer") << ackFirst << 0;
    }
    void overflow() {
        QFETCH(Bytes, fill);
        QFETCH(int, kept);
        ReceiveBuffer b;
        Put(b, fill);
        QCOMPARE(b.Size(), ReceiveBuffer::kCapacity);
        Put(b, {0x42});
        QCOMPARE(b.Size(), std::size_t(kept) + 1);
        QCOMPARE(b.Dropped(), std::uint64_t(ReceiveBuffer::kCapacity - std::size_t(kept)));
        QCOMPARE(b.Waiting().back(), std::uint8_t(0x42));
        if (kept > 0) QCOMPARE(b.Waiting().front(), ACK);
    }

    // Nobody reads (no link behind the port): the buffer neither grows nor stops taking bytes.
    void unreadEtxDoesNotStopArrivals() {
        ReceiveBuffer b;
        Bytes replies;
        for (int i = 0; i < 2000; ++i) replies.insert(replies.end(), {0x06, 0x01, 0x31, 0x30, 0x03});
        Put(b, replies);
        QVERIFY(b.Size() <= ReceiveBuffer::kCapacity);
        QCOMPARE(b.Dropped() + b.Size(), std::uint64_t(replies.size()));
    }
};

QTEST_APPLESS_MAIN(TestReceiveBuffer)
#include "test_receive_buffer.moc"
