// The unit's frame parser on wire bytes: worked frames whole and byte by
// byte, and the damaged frames a unit must drop without a word.
#include <QtTest>

#include "sim/unit_frame_parser.h"
#include "sim_fixture.h"

using namespace kvx;
using namespace kvx::simtest;

class TestUnitFrameParser : public QObject {
    Q_OBJECT
private slots:
    void goodFrames_data() {
        QTest::addColumn<Bytes>("wire");
        QTest::addColumn<int>("address");
        QTest::addColumn<Bytes>("payload");
        QTest::newRow("02 01 96 80 17 03") << Hex("02 01 96 80 17 03") << 1 << Hex("96 80");
        QTest::newRow("02 01 40 1B 82 43 03") << Hex("02 01 40 1B 82 43 03") << 1 << Hex("40 02");
        QTest::newRow("02 1B 86 35 33 03") << Hex("02 1B 86 35 33 03") << 6 << Hex("35");
        QTest::newRow("02 01 31 00x7 30 03") << Hex("02 01 31 00 00 00 00 00 00 00 30 03") << 1
                                             << Hex("31 00 00 00 00 00 00 00");
        // Noise before the start byte is skipped.
        QTest::newRow("noise first") << Hex("55 03 FF 02 01 96 80 17 03") << 1 << Hex("96 80");
        // A start byte inside a frame begins a new one; the cut frame is lost.
        QTest::newRow("restart on STX") << Hex("02 01 33 10 02 01 96 80 17 03") << 1 << Hex("96 80");
        // The byte behind an ESC is data even when it reads as ETX.
        QTest::newRow("ESC then 03") << Hex("02 01 40 1B 03 42 03") << 1 << Hex("40 03");
    }
    void goodFrames() {
        QFETCH(Bytes, wire);
        QFETCH(int, address);
        QFETCH(Bytes, payload);
        sim::UnitFrameParser whole;
        auto frames = whole.Feed(wire);
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(int(frames[0].address), address);
        QCOMPARE(ToHex(frames[0].payload), ToHex(payload));

        sim::UnitFrameParser bytewise;
        std::vector<sim::UnitRequest> got;
        for (std::uint8_t b : wire)
            for (auto& f : bytewise.Feed(std::span<const std::uint8_t>(&b, 1))) got.push_back(f);
        QCOMPARE(got.size(), std::size_t(1));
        QCOMPARE(ToHex(got[0].payload), ToHex(payload));
    }

    void droppedFrames_data() {
        QTest::addColumn<Bytes>("wire");
        QTest::newRow("bad LRC") << Hex("02 01 96 80 18 03");
        QTest::newRow("address and LRC only") << Hex("02 01 01 03");
        QTest::newRow("raw ACK inside") << Hex("02 01 06 96 80 17 03");
        QTest::newRow("raw NAK inside") << Hex("02 01 96 15 80 17 03");
        QTest::newRow("no STX") << Hex("01 96 80 17 03");
        Bytes overlong{STX, 0x01};
        overlong.insert(overlong.end(), 1001, 0x40);
        overlong.push_back(0x41);
        overlong.push_back(ETX);
        QTest::newRow("payload over 1000 bytes") << overlong;
    }
    void droppedFrames() {
        QFETCH(Bytes, wire);
        sim::UnitFrameParser p;
        QVERIFY(p.Feed(wire).empty());
        // The next good frame is read as if nothing had happened.
        const auto next = p.Feed(Hex("02 01 96 80 17 03"));
        QCOMPARE(next.size(), std::size_t(1));
        QCOMPARE(ToHex(next[0].payload), QByteArray("96 80"));
    }

    void longestPayloadIsAccepted() {
        Bytes payload(1000, 0x40);
        sim::UnitFrameParser p;
        const auto frames = p.Feed(EncodeRequest(1, payload));
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(frames[0].payload.size(), std::size_t(1000));
    }

    void severalFramesInOneChunk() {
        Bytes wire = EncodeRequest(1, Hex("96 80"));
        const Bytes second = EncodeRequest(2, Hex("9A"));
        wire.insert(wire.end(), second.begin(), second.end());
        sim::UnitFrameParser p;
        const auto frames = p.Feed(wire);
        QCOMPARE(frames.size(), std::size_t(2));
        QCOMPARE(int(frames[1].address), 2);
    }
};

QTEST_GUILESS_MAIN(TestUnitFrameParser)
#include "test_unit_frame_parser.moc"
