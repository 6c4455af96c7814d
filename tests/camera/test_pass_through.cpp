// What the TX boxes send to the cameras, and what they refuse.
#include <QtTest>

#include "camera/pass_through.h"
#include "support/hex.h"

using namespace kvx;
using namespace kvx::test;

// BuildCameraTransmit() is called directly, without a page or a port. It gives either a payload
// with the new box text, or a title and a text for the message box with an empty payload; the
// tests check both sides.
class TestPassThrough : public QObject {
    Q_OBJECT
private slots:
    void sent_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("cr");
        QTest::addColumn<int>("camera");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("boxAfter");
        // The payload starts with 62 and then the number of bytes, with 80 added for camera 2. The
        // box is rewritten from the parsed bytes, which accounts for the capitals and the space at
        // the end.
        QTest::newRow("hex 1b 4a") << "1b 4a" << true << false << 0 << QByteArray("62 02 1B 4A") << "1B 4A ";
        QTest::newRow("hex 00ff, leading zero kept") << "00ff" << true << false << 1 << QByteArray("62 82 00 FF") << "00 FF ";
        QTest::newRow("text abc + CR on camera 2") << "abc" << false << true << 1 << QByteArray("62 84 61 62 63 0D") << "abc";
        QTest::newRow("empty, camera 1") << "" << true << false << 0 << QByteArray("62 00") << "";
        QTest::newRow("empty + CR, camera 2") << "" << false << true << 1 << QByteArray("62 81 0D") << "";
        // In text a space is a character and goes out as 20, whereas in hex it only separates
        // digits and is dropped.
        QTest::newRow("text 1 space B") << "1 B" << false << false << 0 << QByteArray("62 03 31 20 42") << "1 B";
        // With the spaces removed nothing is left, which is not an error: an empty frame goes out
        // and the box is cleared.
        QTest::newRow("hex spaces only") << "   " << true << false << 0 << QByteArray("62 00") << "";
        QTest::newRow("text Latin-1") << QString::fromUtf8("\u00e9") << false << false << 0 << QByteArray("62 01 E9")
                                      << QString::fromUtf8("\u00e9");
        // A character with no single-byte form goes out as 3F, and the box then shows the question
        // mark, so the user sees what was really sent.
        QTest::newRow("text beyond Latin-1 as ?") << QString::fromUtf8("a\u20acb") << false << false << 0
                                                  << QByteArray("62 03 61 3F 62") << "a?b";
        // CR with hex is refused by the check box; the byte builder still honours it.
        QTest::newRow("hex + CR") << "41" << true << true << 0 << QByteArray("62 02 41 0D") << "41 ";
    }
    void sent() {
        QFETCH(QString, box);
        QFETCH(bool, hex);
        QFETCH(bool, cr);
        QFETCH(int, camera);
        const CameraTransmit t = BuildCameraTransmit(box, hex, cr, camera);
        QVERIFY2(t.ok, qPrintable(t.text));
        QTEST(ToHex(t.payload), "payload");
        QTEST(t.boxText, "boxAfter");
    }

    void lengths_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("cr");
        QTest::addColumn<QString>("refusal");  // empty: sent
        const QString tooLong = "The Transmit String Is Greater Than 80 Bytes.";
        const QString withCr = "With The Added CR The Transmit String Is Greater Than 80 Bytes.";
        QTest::newRow("80 text") << QString(80, 'x') << false << false << QString();
        QTest::newRow("81 text") << QString(81, 'x') << false << false << tooLong;
        QTest::newRow("80 text + CR") << QString(80, 'x') << false << true << withCr;
        QTest::newRow("79 text + CR") << QString(79, 'x') << false << true << QString();
        // The limit counts bytes and not typed characters: this string is 240 characters long and
        // gives 80 bytes. The next row has fewer characters, 162, but gives 81 bytes and is
        // refused.
        QTest::newRow("80 hex bytes") << QString("A5 ").repeated(80) << true << false << QString();
        QTest::newRow("81 hex bytes") << QString("A5").repeated(81) << true << false << tooLong;
    }
    void lengths() {
        QFETCH(QString, box);
        QFETCH(bool, hex);
        QFETCH(bool, cr);
        QFETCH(QString, refusal);
        const CameraTransmit t = BuildCameraTransmit(box, hex, cr, 0);
        QCOMPARE(t.ok, refusal.isEmpty());
        QCOMPARE(t.text, refusal);
        if (t.ok) {
            // For camera 1 the second byte has no camera bit and is the plain length. The 2 stands
            // for the command byte and the length byte, so 80 bytes make a payload of 82.
            QCOMPARE(t.payload.size(), std::size_t(t.payload[1]) + 2);
            QVERIFY(t.payload[1] <= 80);
        } else {
            QCOMPARE(t.title, QString("TX String Too Long"));
            QVERIFY(t.payload.empty());
        }
    }

    void badHex_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        const QString odd = "The Hex Transmit String Must Have An EVEN Number Of Characters And Must Include Leading Zeros.";
        const QString parse = "The Hex Transmit String Could Not Be Parsed. Be Sure To Only Use 0-9 and A-F.";
        QTest::newRow("1B4 odd") << "1B4" << odd;
        // The spaces go before the digits are counted, so three digits remain and the count is
        // odd.
        QTest::newRow("1 b 4 odd after spaces") << "1 b 4" << odd;
        QTest::newRow("1G") << "1G" << parse;
        // Four characters pass the even count, so it is the x that is refused. The usual prefix
        // for hex numbers is not accepted.
        QTest::newRow("0x41") << "0x41" << parse;
        // The tab is not removed as a space would be: it makes up a fourth character, so the count
        // is even and the parse fails. If it were removed, 41A would give the message about the
        // count.
        QTest::newRow("tab") << "4\t1A" << parse;
        // These count as digits in Unicode, so a general digit test would let them through; the
        // parser has to accept plain 0-9 and A-F.
        QTest::newRow("full-width digits") << QString::fromUtf8("\uFF11\uFF12") << parse;
        // The word the TX box starts with. Sending it untouched with Hex on ends in a message and
        // not in a frame.
        QTest::newRow("Outgoing") << "Outgoing" << parse;
    }
    void badHex() {
        QFETCH(QString, box);
        const CameraTransmit t = BuildCameraTransmit(box, true, false, 0);
        QVERIFY(!t.ok);
        QCOMPARE(t.title, QString("Bad Hex TX String"));
        QTEST(t.text, "text");
        QVERIFY(t.payload.empty());
    }
};

QTEST_APPLESS_MAIN(TestPassThrough)
#include "test_pass_through.moc"
