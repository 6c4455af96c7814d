// Codec tests on wire bytes: the byte utilities, frame encoding with stuffing,
// analyzer lines and reply decoding.
#include <QtTest>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "codec/frame_codec.h"

using namespace kvx;
using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(kvx::ReplyStatus)

namespace {
Bytes Hex(const char* text) {
    Bytes out;
    for (const auto& part : QByteArray(text).split(' '))
        if (!part.isEmpty()) out.push_back(static_cast<std::uint8_t>(part.toUInt(nullptr, 16)));
    return out;
}
}  // namespace

class TestFrameCodec : public QObject {
    Q_OBJECT
private slots:
    void build16_data() {
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("value");
        QTest::newRow("80 00") << 0x80 << 0x00 << -32768;
        QTest::newRow("FF FF") << 0xFF << 0xFF << -1;
        QTest::newRow("7F FF") << 0x7F << 0xFF << 32767;
        QTest::newRow("01 02") << 0x01 << 0x02 << 258;
    }
    void build16() {
        QFETCH(int, high);
        QFETCH(int, low);
        QFETCH(int, value);
        QCOMPARE(Build16(std::uint8_t(high), std::uint8_t(low)), value);
    }

    void build24_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<Bytes>("bytes");  // high mid low
        QTest::newRow("min") << -8388608 << Hex("80 00 00");
        QTest::newRow("minus one") << -1 << Hex("FF FF FF");
        QTest::newRow("max") << 8388607 << Hex("7F FF FF");
        QTest::newRow("10000") << 10000 << Hex("00 27 10");
        QTest::newRow("-10000") << -10000 << Hex("FF D8 F0");
    }
    void build24() {
        QFETCH(int, value);
        QFETCH(Bytes, bytes);
        QCOMPARE(Build24(bytes[0], bytes[1], bytes[2]), value);
        QCOMPARE(Split24(value), (Split24Bytes{bytes[0], bytes[1], bytes[2]}));
    }

    void split24DropsHighBits() { QCOMPARE(Split24(0x01234567), (Split24Bytes{0x23, 0x45, 0x67})); }

    void bits() {
        QCOMPARE(SetBit(0x00, 7), 0x80);
        QCOMPARE(ClearBit(0xFF, 0), 0xFE);
        QVERIFY(BitIsSet(0x10, 4));
        QVERIFY(!BitIsSet(0x10, 3));
    }

    void angleRounding_data() {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<int>("wire");
        QTest::newRow("100") << 100.0 << 10000;
        QTest::newRow("-12.75") << -12.75 << -1275;
        QTest::newRow("half to even down") << 0.125 << 12;
        QTest::newRow("half to even up") << 0.375 << 38;
    }
    void angleRounding() {
        QFETCH(double, degrees);
        QFETCH(int, wire);
        QCOMPARE(DegreesToWire(degrees), wire);
    }

    // Worked frames, each row named by its wire bytes.
    void encodeRequest_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<Bytes>("payload");
        QTest::addColumn<Bytes>("wire");
        QTest::addColumn<QString>("txLine");
        auto row = [](int address, const char* payload, const char* wire, const char* line) {
            QTest::newRow(wire) << address << Hex(payload) << Hex(wire) << QString(line);
        };
        row(0x01, "96 80", "02 01 96 80 17 03", "02 01 96 80 17 03");
        row(0x01, "40 02", "02 01 40 1B 82 43 03", "02 01 40 1B 02 43 03");
        row(0x06, "35", "02 1B 86 35 33 03", "02 1B 06 35 33 03");
        row(0x01, "31 00 00 00 00 00 00 00", "02 01 31 00 00 00 00 00 00 00 30 03",
            "02 01 31 00 00 00 00 00 00 00 30 03");
        // LRC 0x15 is itself stuffed; 0x83 goes out as it is.
        row(0x00, "83 96", "02 00 83 96 1B 95 03", "02 00 83 96 1B 15 03");
    }
    void encodeRequest() {
        QFETCH(int, address);
        QFETCH(Bytes, payload);
        QFETCH(Bytes, wire);
        QFETCH(QString, txLine);
        QCOMPARE(EncodeRequest(std::uint8_t(address), payload), wire);
        Bytes withLrc = payload;
        withLrc.push_back(Calc_LRC(std::uint8_t(address), payload));
        QCOMPARE(QString::fromStdString(FormatTxLine(std::uint8_t(address), withLrc)), txLine);
    }

    // Every byte value through stuffing and back.
    void stuffingRoundTrip() {
        for (int v = 0; v < 256; ++v) {
            const auto b = std::uint8_t(v);
            Bytes payload{0x31, b};
            const Bytes wire = EncodeFrame(ACK, 0x01, 0x01, payload);
            const bool stuffed = NeedsStuffing(b);
            QCOMPARE(stuffed, v == 0x02 || v == 0x03 || v == 0x06 || v == 0x15 || v == 0x1B);
            QCOMPARE(wire[3], stuffed ? ESC : b);
            if (stuffed) QCOMPARE(wire[4], std::uint8_t(b | 0x80));
            SpanByteSource src(wire);
            FrameBuffer rx{};
            const auto r = DecodeReply(src, 0x01, rx);
            QCOMPARE(r.status, ReplyStatus::Good);
            QCOMPARE(rx[1], b);
        }
    }

    void decodeReply_data() {
        QTest::addColumn<Bytes>("waiting");
        QTest::addColumn<int>("unitId");
        QTest::addColumn<kvx::ReplyStatus>("status");
        QTest::addColumn<Bytes>("stored");
        QTest::addColumn<int>("left");  // bytes still waiting afterwards
        auto row = [](const char* wire, int unit, ReplyStatus s, const char* stored, int left) {
            QTest::newRow(wire) << Hex(wire) << unit << s << Hex(stored) << left;
        };
        row("06 01 31 1B 82 1B 9B 29 03", 1, ReplyStatus::Good, "31 02 1B 29 03", 0);
        row("55 AA 06 01 31 1B 82 1B 9B 29 03", 1, ReplyStatus::Good, "31 02 1B 29 03", 0);
        row("06 01 31 1B 82 1B 9B 28 03", 1, ReplyStatus::BadLrc, "31 02 1B 28 03", 0);
        // LRC is always seeded with our UnitId, whatever address the reply carries.
        row("06 07 31 1B 82 1B 9B 29 03", 1, ReplyStatus::Good, "31 02 1B 29 03", 0);
        // A reply needs its code and its LRC: the LRC arithmetic alone would pass
        // ACK, address, ETX for UnitId 0, and a lone code whose value is the LRC.
        row("06 00 03", 0, ReplyStatus::TooShort, "03", 0);
        row("06 01 03", 1, ReplyStatus::TooShort, "03", 0);
        row("06 01 01 03", 1, ReplyStatus::TooShort, "01 03", 0);
        row("06 01 31 03", 1, ReplyStatus::TooShort, "31 03", 0);
        row("06 01 1B 83 03", 1, ReplyStatus::TooShort, "03 03", 0);
        row("06 01 31 30 03", 1, ReplyStatus::Good, "31 30 03", 0);
        row("06 01 31 30 03 06 01", 1, ReplyStatus::Good, "31 30 03", 2);
        row("55 AA 03", 1, ReplyStatus::NoAck, "", 0);
        row("03 06", 1, ReplyStatus::NothingAfterAck, "", 0);
        row("06 01 31 30", 1, ReplyStatus::Incomplete, "31 30", 0);
        // A trailing ESC is stored as it is and the frame has no ETX.
        row("06 01 31 1B", 1, ReplyStatus::Incomplete, "31 1B", 0);
        // An ETX behind an ESC is data, not the end.
        row("06 01 31 1B 83 03", 1, ReplyStatus::BadLrc, "31 03 03", 0);
        row("", 1, ReplyStatus::NothingWaiting, "", 0);
    }
    void decodeReply() {
        QFETCH(Bytes, waiting);
        QFETCH(int, unitId);
        QFETCH(kvx::ReplyStatus, status);
        QFETCH(Bytes, stored);
        QFETCH(int, left);
        SpanByteSource src(waiting);
        FrameBuffer rx{};
        const auto r = DecodeReply(src, std::uint8_t(unitId), rx);
        QCOMPARE(r.status, status);
        QCOMPARE(Bytes(rx.begin(), rx.begin() + long(r.stored)), stored);
        QCOMPARE(int(src.BytesWaiting()), left);
        // In place over the waiting bytes: the same reply, and it says what it took.
        FrameBuffer inPlace{};
        const auto s = DecodeReply(std::span<const std::uint8_t>(waiting), std::uint8_t(unitId), inPlace);
        QCOMPARE(s.status, status);
        QCOMPARE(Bytes(inPlace.begin(), inPlace.begin() + long(s.stored)), stored);
        QCOMPARE(int(s.consumed), int(waiting.size()) - left);
    }

    // Check_LRC itself: with no buffer byte taking part only UnitId 0 passes.
    void checkLrc() {
        const Bytes rx = Hex("31 30 03");
        QVERIFY(Check_LRC(0x01, rx, 1));
        QVERIFY(!Check_LRC(0x02, rx, 1));
        QVERIFY(Check_LRC(0x00, rx, -1));
        QVERIFY(!Check_LRC(0x01, rx, -1));
    }

    void rxLine() {
        QCOMPARE(QString::fromStdString(FormatRxLine(0x01, Hex("31 02 1B 29 03"))),
                 QString("06 01 31 02 1B 29 03 "));
    }

    void stuffedAddressIsUnstuffed() {
        const Bytes wire = EncodeFrame(ACK, 0x06, 0x01, Hex("31"));
        SpanByteSource src(wire);
        FrameBuffer rx{};
        const auto r = DecodeReply(src, 0x01, rx);
        QCOMPARE(r.status, ReplyStatus::Good);
        QCOMPARE(r.address, 0x06);
    }

    // 1001 stored bytes are the most a reply may hold; one more is discarded
    // without writing past the buffer, up to and including its ETX.
    void overlongReply_data() {
        QTest::addColumn<int>("dataBytes");
        QTest::addColumn<kvx::ReplyStatus>("status");
        QTest::newRow("1000 + ETX fits") << 1000 << ReplyStatus::BadLrc;
        QTest::newRow("1001 + ETX is too long") << 1001 << ReplyStatus::Overlong;
        QTest::newRow("5000 + ETX is too long") << 5000 << ReplyStatus::Overlong;
    }
    void overlongReply() {
        QFETCH(int, dataBytes);
        QFETCH(kvx::ReplyStatus, status);
        Bytes wire{ACK, 0x01};
        wire.insert(wire.end(), std::size_t(dataBytes), 0x41);
        wire.push_back(ETX);
        const Bytes next = EncodeFrame(ACK, 0x01, 0x01, Hex("31"));
        wire.insert(wire.end(), next.begin(), next.end());
        SpanByteSource src(wire);
        // Guard bytes behind the buffer catch any write past its end.
        std::array<std::uint8_t, kBufferSize + 16> guarded{};
        std::span<std::uint8_t, kBufferSize> rx(guarded.data(), kBufferSize);
        const auto r = DecodeReply(src, 0x01, rx);
        QCOMPARE(r.status, status);
        QVERIFY(r.stored <= kBufferSize);
        for (std::size_t i = kBufferSize; i < guarded.size(); ++i) QCOMPARE(guarded[i], std::uint8_t(0));
        // The reply behind it is read intact.
        FrameBuffer rx2{};
        QCOMPARE(DecodeReply(src, 0x01, rx2).status, ReplyStatus::Good);
        QCOMPARE(rx2[0], 0x31);
    }

    void catalogue() {
        QCOMPARE(CommandName(0x33), std::string_view("CmdMoveAbsolute"));
        QCOMPARE(CommandName(0x93), std::string_view());
        QVERIFY(!HasDispatchEntry(0x93));
        QVERIFY(!HasDispatchEntry(0x94));  // answered, but no decoder
        for (const auto& c : CommandCatalogue()) QCOMPARE(HasDispatchEntry(+c.code), c.hasDecoder);
    }
};

QTEST_APPLESS_MAIN(TestFrameCodec)
#include "test_frame_codec.moc"
