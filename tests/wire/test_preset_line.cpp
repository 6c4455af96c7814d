// The preset record, the fixed-column preset line and the request payloads.
#include <QtTest>

#include "wire/preset_line.h"
#include "support/hex.h"

using namespace kvx;
using namespace kvx::test;

// Follows a preset from its reply bytes to the text shown: ParsePresetReply gives a PresetRecord,
// and PresetLine prints it either directly or, once PresetTables has stored it, from the tables by
// number. Pan and tilt are whole hundredths in the record and get their two decimals only as text.
// The layout counts columns from 1 while QString counts from 0, which is what Columns converts.
// The request slot covers the other direction, from numbers and positions to bytes.
Q_DECLARE_METATYPE(kvx::PresetRecord)

namespace {
// The text in 1-based columns first..last of a line.
QString Columns(const QString& line, int first, int last) { return line.mid(first - 1, last - first + 1); }
}  // namespace

class TestPresetLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<PresetRecord>("record");
        // Twelve bytes: code, number, three for pan, three for tilt, then four lens bytes. E2 04
        // 00 is hex 04E2, or 1250, and 1E FB FF is -1250.
        QTest::newRow("40 05 12.50 -12.50") << QByteArray("40 05 E2 04 00 1E FB FF 80 40 00 FF") << true
                                            << PresetRecord{5, 1250, -1250, {128, 64, 0, 255}};
        QTest::newRow("41 with extra bytes") << QByteArray("41 1F 10 27 00 F0 D8 FF 01 02 03 04 99") << true
                                             << PresetRecord{31, 10000, -10000, {1, 2, 3, 4}};
        QTest::newRow("24-bit extremes") << QByteArray("43 00 00 00 80 FF FF 7F 00 00 00 00") << true
                                         << PresetRecord{0, -8388608, 8388607, {0, 0, 0, 0}};
        QTest::newRow("11 bytes") << QByteArray("42 05 E2 04 00 1E FB FF 80 40 00") << false << PresetRecord{};
    }
    void parse() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(PresetRecord, record);
        const auto bytes = Hex(reply.constData());
        const auto parsed = ParsePresetReply(bytes);
        QCOMPARE(parsed.has_value(), valid);
        // The empty optional of a refused reply must not be dereferenced; the default record in
        // that row only fills its column.
        if (valid) QCOMPARE(*parsed, record);
    }

    void line_data() {
        QTest::addColumn<PresetRecord>("record");
        QTest::addColumn<int>("CameraConfig");
        QTest::addColumn<QString>("line");
        const PresetRecord three{3, 1250, -425, {10, 200, 0, 255}};
        //                                     1234 67890123 56789012 45678 01234 67890 23456
        QTest::newRow("3, two cameras") << three << 0 << "   3    12.50    -4.25    10   200     0   255";
        // A CameraConfig of 1 leaves out the second lens pair and ends the line at column 34. The
        // values 0, 2 and 3 in the rows around it keep both pairs and give 46 columns.
        QTest::newRow("3, one camera") << three << 1 << "   3    12.50    -4.25    10   200";
        QTest::newRow("3, model 2 shows two") << three << 2 << "   3    12.50    -4.25    10   200     0   255";
        QTest::newRow("3, model 3 shows two") << three << 3 << "   3    12.50    -4.25    10   200     0   255";
        QTest::newRow("5 of the reply") << PresetRecord{5, 1250, -1250, {128, 64, 0, 255}} << 0
                                        << "   5    12.50   -12.50   128    64     0   255";
        // -5 hundredths has a whole part of 0, which carries no sign, so the minus has to survive
        // apart from it to give -0.05.
        QTest::newRow("below one degree") << PresetRecord{0, -5, 7, {0, 0, 0, 0}} << 1
                                          << "   0    -0.05     0.07     0     0";
        // "-83886.08" is nine characters: the eight-column field keeps the first eight.
        QTest::newRow("cut fields") << PresetRecord{31, -8388608, 8388607, {255, 255, 255, 255}} << 0
                                    << "  31 -83886.0 83886.07   255   255   255   255";
        QTest::newRow("exactly eight") << PresetRecord{12, -999999, 999999, {1, 2, 3, 4}} << 1
                                       << "  12 -9999.99  9999.99     1     2";
    }
    void line() {
        QFETCH(PresetRecord, record);
        QFETCH(int, CameraConfig);
        QFETCH(QString, line);
        const QString got = PresetLine(record, std::uint8_t(CameraConfig));
        QCOMPARE(got, line);
        QCOMPARE(got.size(), CameraConfig == 1 ? 34 : 46);
        // One blank column separates neighbouring fields, even when a cut value fills its field.
        // The size test leaves out columns 35 and 41 for the 34-column line, which ends before
        // them.
        for (int column : {5, 14, 23, 29, 35, 41})
            if (column < got.size()) QCOMPARE(got[column - 1], QLatin1Char(' '));
    }

    // The worked example column by column, and the line built from the tables.
    void columnsOfTheExample() {
        PresetTables tables;
        // Store files the record under its own number, 5, which is why the tables are read at
        // index 5 below.
        QVERIFY(tables.Store(*ParsePresetReply(Hex("40 05 E2 04 00 1E FB FF 80 40 00 FF"))));
        QCOMPARE(tables.PresetPan[5], 1250);
        QCOMPARE(tables.PresetTilt[5], -1250);
        QCOMPARE(tables.PresetZoom1[5], std::uint8_t(128));
        QCOMPARE(tables.PresetFocus1[5], std::uint8_t(64));
        QCOMPARE(tables.PresetZoom2[5], std::uint8_t(0));
        QCOMPARE(tables.PresetFocus2[5], std::uint8_t(255));
        const QString line = PresetLine(tables, 5, 0);
        QCOMPARE(Columns(line, 4, 4), QString("5"));
        QCOMPARE(Columns(line, 9, 13), QString("12.50"));
        // Fields are right-aligned. Tilt ends in column 22, so the six characters of -12.50 start
        // at 17; pan ends in 13, so the five of 12.50 start at 9.
        QCOMPARE(Columns(line, 17, 22), QString("-12.50"));
        QCOMPARE(Columns(line, 26, 28), QString("128"));
        QCOMPARE(Columns(line, 33, 34), QString("64"));
        QCOMPARE(Columns(line, 40, 40), QString("0"));
        QCOMPARE(Columns(line, 44, 46), QString("255"));
        // trimmed() leaves an empty string and QString() is a null one; QString compares the two
        // as equal.
        QCOMPARE(line.left(3).trimmed(), QString());
    }

    void tablesRefuseNumbersOutsideThem() {
        PresetTables tables;
        // 32 is still accepted and reads back unchanged, while 33 and -1 are refused through the
        // return value.
        QVERIFY(tables.Store(PresetRecord{32, 1, 2, {3, 4, 5, 6}}));
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        QCOMPARE(tables.Entry(32), (PresetRecord{32, 1, 2, {3, 4, 5, 6}}));
        QVERIFY(!tables.Store(PresetRecord{33, 1, 2, {3, 4, 5, 6}}));
        QVERIFY(!tables.Store(PresetRecord{-1, 1, 2, {3, 4, 5, 6}}));
    }

    void formatHundredths_data() {
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QString>("text");
        // A bare string literal is stored in a row as a QString, which suits this column; a
        // QByteArray column needs the type written out.
        QTest::newRow("0") << 0 << "0.00";
        QTest::newRow("-1") << -1 << "-0.01";
        QTest::newRow("10000") << 10000 << "100.00";
        QTest::newRow("-10000") << -10000 << "-100.00";
        QTest::newRow("-8388608") << -8388608 << "-83886.08";
        QTest::newRow("8388607") << 8388607 << "83886.07";
    }
    void formatHundredths() {
        QFETCH(int, hundredths);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(FormatHundredths(hundredths)), text);
    }

    void requests_data() {
        QTest::addColumn<std::vector<std::uint8_t>>("payload");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("get 31") << GetPresetRequest(31) << QByteArray("40 1F");
        QTest::newRow("save 7 at 12.34 / -5.00") << SavePresetRequest(7, 12.34, -5.0)
                                                 << QByteArray("41 07 D2 04 00 0C FE FF");
        // Half a hundredth rounds to even: 0.125 is 12.5 hundredths, sent as 12.
        QTest::newRow("save rounds") << SavePresetRequest(0, -0.01, 0.125) << QByteArray("41 00 FF FF FF 0C 00 00");
        // Only the number is sent here, with no position, unlike the save form above, which
        // carries pan and tilt.
        QTest::newRow("save current 3") << SaveCurrentPresetRequest(3) << QByteArray("42 03");
        QTest::newRow("add zoom/focus 4") << AddZoomFocusRequest(4) << QByteArray("43 04");
        QTest::newRow("go to 2") << GotoPresetRequest(2) << QByteArray("32 02");
        QTest::newRow("clear") << ClearPresetsRequest() << QByteArray("94");
    }
    void requests() {
        QFETCH(std::vector<std::uint8_t>, payload);
        QFETCH(QByteArray, hex);
        QCOMPARE(ToHex(payload), hex);
    }
};

QTEST_APPLESS_MAIN(TestPresetLine)
#include "test_preset_line.moc"
