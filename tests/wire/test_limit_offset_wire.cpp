// The soft-limit and offset payloads, their replies, and what the gauge shows for
// a set of limits.
#include <QtTest>

#include "wire/offset_wire.h"
#include "wire/soft_limit_wire.h"
#include "support/hex.h"

using namespace kvx;
using namespace kvx::test;

// Checks the bytes of the soft-limit and offset requests, the values decoded from their replies,
// and the pointers and bands a gauge gets from four limits. A slot whose name ends in _data fills
// a table of named rows, and the slot with the rest of that name runs once per row, fetching
// columns by name, so names and types must agree on both sides. On the wire a value is a count of
// hundredths in three bytes, two's complement, low byte first: 12.34 is 1234, hex 0004D2, sent as
// D2 04 00. The gauge rows hold plain values, not hundredths.
Q_DECLARE_METATYPE(kvx::SoftLimitValues)
Q_DECLARE_METATYPE(kvx::GaugeScales)

namespace {
using Spans = QList<GaugeSpan>;
const GaugeScales kDesign{-180, 180, -95, 95};
}  // namespace

class TestLimitOffsetWire : public QObject {
    Q_OBJECT
private slots:
    void requests_data() {
        QTest::addColumn<std::vector<std::uint8_t>>("payload");
        QTest::addColumn<QByteArray>("hex");
        for (int i = 0; i < 4; ++i) {
            // The index sits in the low bits of the second byte, and the query form adds hex 80 to
            // it: set 2 is 81 02, query 2 is 81 82. Writing the digit straight into the expected
            // text works because i stays below 10.
            QTest::addRow("set %d", i) << SetSoftLimitRequest(i) << QByteArray("81 0") + QByteArray::number(i);
            QTest::addRow("query %d", i) << QuerySoftLimitRequest(i) << QByteArray("81 8") + QByteArray::number(i);
        }
        QTest::newRow("set offsets -0.01 / 0.01") << SetOffsetsRequest(-0.01, 0.01) << QByteArray("80 FF FF FF 01 00 00");
        // Pan goes first. 300 becomes 30000, hex 7530; -90 becomes -9000, which is hex FFDCD8 in
        // 24 bits and so D8 DC FF.
        QTest::newRow("set offsets 300 / -90") << SetOffsetsRequest(300.0, -90.0) << QByteArray("80 30 75 00 D8 DC FF");
        QTest::newRow("align to coordinates") << AlignCoordinatesRequest(12.34, -5.0)
                                              << QByteArray("83 D2 04 00 0C FE FF");
        QTest::newRow("align to centre") << AlignCenterRequest() << QByteArray("82");
        QTest::newRow("zero offsets") << ZeroOffsetsRequest() << QByteArray("84");
        QTest::newRow("get offsets") << GetOffsetsRequest() << QByteArray("85");
    }
    void requests() {
        QFETCH(std::vector<std::uint8_t>, payload);
        QFETCH(QByteArray, hex);
        QCOMPARE(ToHex(payload), hex);
    }

    void softLimitReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        QTest::newRow("Up 100") << QByteArray("81 02 10 27 00") << true << 2 << 10000;
        QTest::newRow("Down -100") << QByteArray("81 03 F0 D8 FF") << true << 3 << -10000;
        // Bytes after the fifth are ignored: 68 42 00 is hex 4268, or 17000, and the 77 changes
        // nothing.
        QTest::newRow("CW with a trailing byte") << QByteArray("81 00 68 42 00 77") << true << 0 << 17000;
        // An index past 3 makes the whole reply invalid, and so does hex 82, an index with the
        // query bit still on. The two zeros in these rows only fill their columns, because the
        // slot returns before comparing them.
        QTest::newRow("index 4") << QByteArray("81 04 10 27 00") << false << 0 << 0;
        QTest::newRow("index 5") << QByteArray("81 05 10 27 00") << false << 0 << 0;
        QTest::newRow("query form index") << QByteArray("81 82 10 27 00") << false << 0 << 0;
        QTest::newRow("4 bytes") << QByteArray("81 02 10 27") << false << 0 << 0;
    }
    void softLimitReply() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(int, index);
        QFETCH(int, value);
        const auto bytes = Hex(reply.constData());
        const auto parsed = ParseSoftLimitReply(bytes);
        QCOMPARE(parsed.has_value(), valid);
        if (!valid) return;
        QCOMPARE(parsed->index, index);
        QCOMPARE(parsed->value, value);
    }

    void offsetsReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("pan");
        QTest::addColumn<int>("tilt");
        // After the code byte come three bytes for pan and three for tilt. With fewer than those
        // seven, as in the last row, nothing is decoded.
        QTest::newRow("300 / -0.01") << QByteArray("85 30 75 00 FF FF FF") << true << 30000 << -1;
        QTest::newRow("zero") << QByteArray("84 00 00 00 00 00 00") << true << 0 << 0;
        QTest::newRow("6 bytes") << QByteArray("80 30 75 00 FF FF") << false << 0 << 0;
    }
    void offsetsReply() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(int, pan);
        QFETCH(int, tilt);
        const auto bytes = Hex(reply.constData());
        const auto parsed = ParseOffsetsReply(bytes);
        QCOMPARE(parsed.has_value(), valid);
        if (!valid) return;
        QCOMPARE(parsed->pan, pan);
        QCOMPARE(parsed->tilt, tilt);
    }

    // Pointers 1, 2, 5, 6 and bands 0..5; the token bands where a limit reaches
    // or passes the end of its scale.
    void gauge_data() {
        QTest::addColumn<SoftLimitValues>("limits");
        QTest::addColumn<bool>("unlimited");
        QTest::addColumn<GaugeScales>("scales");
        QTest::addColumn<QList<double>>("pointers");
        QTest::addColumn<bool>("panShown");
        QTest::addColumn<Spans>("bands");
        QTest::newRow("all 0") << SoftLimitValues{} << false << kDesign << QList<double>{0, 0, 0, 0} << true
                               << Spans{{0, 0}, {0, 180}, {-180, 0}, {0, 0}, {0, 95}, {-95, 0}};
        // Limits are listed CW, CCW, Up, Down, but the pointers come out as CCW, CW, Down, Up.
        // Bands 0 and 3 lie between the two limits of an axis; 1 and 4 run from CW and Up to the
        // top of the scale, 2 and 5 from its bottom to CCW and Down.
        QTest::newRow("inside the scales") << SoftLimitValues{170, -170, 80, -80} << false << kDesign
                                           << QList<double>{-170, 170, -80, 80} << true
                                           << Spans{{-170, 170}, {170, 180}, {-180, -170}, {-80, 80}, {80, 95},
                                                    {-95, -80}};
        // Up 100 passes 95, so band 4 shrinks to a token 0.01 wide, while band 3 and the pointers
        // keep the full -100 to 100.
        QTest::newRow("Up 100, Down -100") << SoftLimitValues{0, 0, 100, -100} << false << kDesign
                                           << QList<double>{0, 0, -100, 100} << true
                                           << Spans{{0, 0}, {0, 180}, {-180, 0}, {-100, 100}, {94.99, 95},
                                                    {-95, -94.99}};
        // Pan differs from tilt here: band 0 stops at the scale end, 180, though its pointer stays
        // at 200, and the token in band 1 is a whole 1 wide.
        QTest::newRow("CW beyond the scale") << SoftLimitValues{200, -10, 0, 0} << false << kDesign
                                             << QList<double>{-10, 200, 0, 0} << true
                                             << Spans{{-10, 180}, {179, 180}, {-180, -10}, {0, 0}, {0, 95}, {-95, 0}};
        QTest::newRow("limits at the scale ends") << SoftLimitValues{180, -180, 95, -95} << false << kDesign
                                                  << QList<double>{-180, 180, -95, 95} << true
                                                  << Spans{{-180, 180}, {179, 180}, {-180, -179}, {-95, 95},
                                                           {94.99, 95}, {-95, -94.99}};
        // Scales moved by offsets 10.5 / -5.
        QTest::newRow("offset scales") << SoftLimitValues{170, -170, 80, -80} << false
                                       << GaugeScales{-170, 190, -100, 90} << QList<double>{-170, 170, -80, 80} << true
                                       << Spans{{-170, 170}, {170, 190}, {-170, -169}, {-80, 80}, {80, 90},
                                                {-100, -80}};
        // The limits 170 and -170 give way to the scale ends, so pan gets a token band on both
        // sides and its pointers are marked as not shown.
        QTest::newRow("pan unlimited") << SoftLimitValues{170, -170, 80, -80} << true << kDesign
                                       << QList<double>{-180, 180, -80, 80} << false
                                       << Spans{{-180, 180}, {179, 180}, {-180, -179}, {-80, 80}, {80, 95},
                                                {-95, -80}};
    }
    void gauge() {
        QFETCH(SoftLimitValues, limits);
        QFETCH(bool, unlimited);
        QFETCH(GaugeScales, scales);
        QFETCH(QList<double>, pointers);
        QFETCH(bool, panShown);
        QFETCH(Spans, bands);
        // GaugeForSoftLimits can change limits in place, so the values passed in are copied first
        // for the checks at the end.
        const SoftLimitValues given = limits;
        const SoftLimitGauge g = GaugeForSoftLimits(limits, unlimited, scales);
        QCOMPARE(QList<double>(g.pointers.begin(), g.pointers.end()), pointers);
        QCOMPARE(g.panPointersShown, panShown);
        // The loop length comes from g.bands, so a row has to list one span for each entry there,
        // in the same order.
        for (std::size_t i = 0; i < g.bands.size(); ++i) {
            QCOMPARE(g.bands[i].start, bands[qsizetype(i)].start);
            QCOMPARE(g.bands[i].end, bands[qsizetype(i)].end);
        }
        // Unlimited pan takes the scale's ends as its limits; tilt keeps its own.
        QCOMPARE(limits.CW, unlimited ? float(scales.pmax) : given.CW);
        QCOMPARE(limits.CCW, unlimited ? float(scales.pmin) : given.CCW);
        QCOMPARE(limits.Up, given.Up);
        QCOMPARE(limits.Down, given.Down);
    }

    void consistentPointers_data() {
        QTest::addColumn<QList<double>>("before");
        QTest::addColumn<QList<double>>("after");
        QTest::newRow("in order") << QList<double>{0, -170, 170, 0, 0, -80, 80, 0}
                                  << QList<double>{0, -170, 170, 0, 0, -80, 80, 0};
        QTest::newRow("equal") << QList<double>{0, 10, 10, 0, 0, 5, 5, 0} << QList<double>{0, 10, 10, 0, 0, 5, 5, 0};
        // Values 1 and 2 form one pair, 5 and 6 the other. When the second of a pair is below the
        // first, it is moved to the first plus 5: 20 and 10 become 20 and 25. The 1, 3, 4 and 7
        // around them show that the other entries stay put.
        QTest::newRow("CW below CCW") << QList<double>{1, 20, 10, 3, 4, -80, 80, 7}
                                      << QList<double>{1, 20, 25, 3, 4, -80, 80, 7};
        QTest::newRow("both crossed") << QList<double>{0, 20, 10, 0, 0, 30, -30, 0}
                                      << QList<double>{0, 20, 25, 0, 0, 30, 35, 0};
    }
    void consistentPointers() {
        QFETCH(QList<double>, before);
        QFETCH(QList<double>, after);
        std::array<double, 8> p{};
        // std::copy takes its length from the row, so a row must hold no more than the eight
        // values p has room for.
        std::copy(before.begin(), before.end(), p.begin());
        // The call corrects p in place and returns whether it changed anything, so it has to run
        // before p itself is compared.
        QCOMPARE(ConsistentPointers(p), before != after);
        QCOMPARE(QList<double>(p.begin(), p.end()), after);
    }
};

QTEST_APPLESS_MAIN(TestLimitOffsetWire)
#include "test_limit_offset_wire.moc"
