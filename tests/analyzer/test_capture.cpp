// The analyzer's capture: its codes, the spin wrap and the capture step on lines
// as the link formats them.
#include <QtTest>

#include <algorithm>

#include "analyzer/capture.h"
#include "analyzer/frame_history.h"
#include "codec/byte_utils.h"
#include "codec/frame_codec.h"

using namespace kvx;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The LRC is worked out over the bare payload and then appended, so the formatter gets both. No
// ETX is added here, unlike in RxLine.
QString TxLine(std::uint8_t address, Bytes payload) {
    payload.push_back(Calc_LRC(address, payload));
    return QString::fromStdString(FormatTxLine(address, payload));
}

// The address goes to the formatter and unitId only into the LRC, so a caller standing for a unit
// other than 0 has to pass its number twice.
QString RxLine(std::uint8_t address, Bytes payload, std::uint8_t unitId = 0) {
    payload.push_back(Calc_LRC(unitId, payload));
    payload.push_back(ETX);
    return QString::fromStdString(FormatRxLine(address, payload));
}

Bytes Entries(const QString& line) { return ParseLineEntries(line); }

}  // namespace

// Checks the analyzer from its code list up to the captured boxes. QtTest runs each private slot
// as a test and feeds a slot from its namesake ending in _data, one run per row. Lines are
// formatted by the link's own functions, except for a few literal ones, and split into entries
// before the analyzer sees them.
class TestCapture : public QObject {
    Q_OBJECT
private slots:
    void captureCodes_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        const char* const expected[] = {"31", "32", "33", "34", "35", "36", "37", "40", "41", "42", "43", "50", "51",
                                        "52", "53", "54", "55", "56", "60", "61", "62", "63", "64", "65", "70", "71",
                                        "75", "80", "81", "82", "83", "84", "85", "90", "91", "92", "93", "94", "95",
                                        "97", "98", "99", "9B", "9C", "9D", "9E", "9F", "A1", "A2"};
        // Ties the table to the real list, so that adding or removing a code stops the build until
        // the table follows.
        static_assert(std::size(expected) == CaptureCodes.size());
        for (int i = 0; i < int(std::size(expected)); ++i)
            QTest::addRow("%d:%s", i, expected[i]) << i << QString::fromLatin1(expected[i]);
    }
    void captureCodes() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QCOMPARE(CaptureCodeText(index), text);
    }

    void codesOutsideTheList_data() {
        QTest::addColumn<int>("code");
        for (int c : {0x96, 0x9A, 0x3A, 0x66, 0xA5}) QTest::addRow("%02X", c) << c;
    }
    void codesOutsideTheList() {
        QFETCH(int, code);
        QVERIFY(std::find(CaptureCodes.begin(), CaptureCodes.end(), code) == CaptureCodes.end());
    }

    void spinWrapsAtBothEnds() {
        AnalyzerState s;
        QCOMPARE(s.Label5, QStringLiteral("31"));
        s.SpinDown();
        QCOMPARE(s.CaptureIndex, 48);
        QCOMPARE(s.Label5, QStringLiteral("A2"));
        s.SpinUp();
        QCOMPARE(s.CaptureIndex, 0);
        QCOMPARE(s.Label5, QStringLiteral("31"));
        // A full turn up visits every code once and comes back.
        QStringList seen;
        // Starting at index 0, the 49 steps give 1 to 48 and then 0. The set of 49 texts proves
        // that none repeats, and the last being 31 proves that the turn closes.
        for (int i = 0; i < 49; ++i) {
            s.SpinUp();
            seen << s.Label5;
        }
        QCOMPARE(seen.last(), QStringLiteral("31"));
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 49);
        QVERIFY(!seen.contains(QStringLiteral("96")));
    }

    void captureStep_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("captured");
        const Bytes poll{0x31, 0x00, 0, 0, 0, 0, 0, 0};
        QTest::newRow("poll to unit 0") << TxLine(0, poll) << "31" << true;
        QTest::newRow("status reply to a poll") << RxLine(0, {0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                                                << "31" << true;
        QTest::newRow("other code") << TxLine(0, {0x85}) << "31" << false;
        // The code text is read as a base 16 number in captureStep, so a2 and A2 are the same
        // byte.
        QTest::newRow("case ignored") << TxLine(1, {0xA2, 0x80}) << "a2" << true;
        // Address 2 is stuffed: the third entry of the TX line is the address.
        QTest::newRow("stuffed address, TX") << TxLine(2, poll) << "31" << false;
        // The match looks at the third entry, which in an unstuffed line is the code. Stuffing
        // puts the address there, so 02 matches and 31 in the row above does not.
        QTest::newRow("stuffed address compares the address") << TxLine(2, poll) << "02" << true;
        QTest::newRow("stuffed address, RX unaffected") << RxLine(2, {0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2) << "31"
                                                        << true;
        QTest::newRow("comm time-out reply") << RxLine(0, {0x96, 0x05}) << "96" << true;
        // The second entry equals the code here, yet does not count; a line needs a complete third
        // entry, which 06 01 31 is the first of these to have.
        QTest::newRow("five characters") << "06 01" << "01" << false;
        QTest::newRow("six characters") << "06 01 " << "01" << false;
        QTest::newRow("seven characters") << "06 01 3" << "31" << false;
        QTest::newRow("eight characters") << "06 01 31" << "31" << true;
        QTest::newRow("empty") << "" << "31" << false;
    }
    // On the line's entries, as the window keeps them; the code as Label5 shows it.
    void captureStep() {
        QFETCH(QString, line);
        QFETCH(QString, code);
        QFETCH(bool, captured);
        QCOMPARE(CaptureMatches(Entries(line), std::uint8_t(code.toInt(nullptr, 16))), captured);
    }

    // No selectable code can be 96, so a comm time-out reply is never captured.
    void commTimeoutReplyNeverCaptured() {
        const QString line = RxLine(0, {0x96, 0x05});
        AnalyzerState s;
        // SpinUp runs after each check, so all 49 codes from index 0 to 48 are tried against the
        // same line.
        for (int i = 0; i < 49; ++i, s.SpinUp()) QVERIFY(!s.OnRxLine(Entries(line)));
        QCOMPARE(s.CapRXData.Text(), QStringLiteral("RX Data"));
        QCOMPARE(s.RXData.Text(), line);
    }

    // The boxes' texts come back exactly as the link formats the lines.
    void capturesStayUntilReplaced() {
        AnalyzerState s;
        QCOMPARE(s.TXData.Text(), QStringLiteral("TX Data"));
        const QString poll = TxLine(0, {0x31, 0, 0, 0, 0, 0, 0, 0});
        QVERIFY(s.OnTxLine(Entries(poll)));
        s.SpinUp();  // 32: the captured poll stays
        QCOMPARE(s.CapTXData.Text(), poll);
        const QString other = TxLine(0, {0x85});
        QVERIFY(!s.OnTxLine(Entries(other)));
        QCOMPARE(s.TXData.Text(), other);
        QCOMPARE(s.CapTXData.Text(), poll);
        const QString preset = TxLine(0, {0x32, 0x05});
        // The selected code is still 32 from the SpinUp above, so this line matches and replaces
        // the captured poll.
        QVERIFY(s.OnTxLine(Entries(preset)));
        QCOMPARE(s.CapTXData.Text(), preset);
        QCOMPARE(s.CapRXData.Text(), QStringLiteral("RX Data"));
        const QString reply = RxLine(0, {0x32, 0x05, 0x10});
        QVERIFY(s.OnRxLine(Entries(reply)));
        QCOMPARE(s.CapRXData.Text(), reply);
        // The trailing space of the RX line survives the split into entries and the way back.
        QVERIFY(s.CapRXData.Text().endsWith(QLatin1Char(' ')));
    }
};

QTEST_GUILESS_MAIN(TestCapture)
#include "test_capture.moc"
