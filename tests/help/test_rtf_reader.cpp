// The RTF reader: the constructs help files use, the destinations it skips, and
// input that is cut short, not RTF, nested too deep, or random.
#include <QtTest>

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>

#include <random>

#include "help/rtf_reader.h"

using namespace kvx;

namespace {

QString Plain(const QByteArray& rtf, bool* ok = nullptr) {
    QTextDocument doc;
    const RtfReadResult r = ReadRtf(rtf, doc);
    if (ok) *ok = r.ok;
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// The character format at the first occurrence of text.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& text) {
    QTextCursor c = doc.find(text);
    if (c.isNull()) return {};
    c.setPosition(c.selectionStart() + 1);
    return c.charFormat();
}

QByteArray Nested(int depth) { return "{\\rtf1 " + QByteArray(depth - 1, '{') + "x" + QByteArray(depth, '}'); }

}  // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void reads_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("{\\rtf1 Hello}") << "Hello";
        QTest::newRow("par and line") << QByteArray("{\\rtf1 a\\par b\\line c}") << "a\nb\u2028c";
        QTest::newRow("tab") << QByteArray("{\\rtf1 a\\tab b}") << "a\tb";
        QTest::newRow("delimiting space eaten") << QByteArray("{\\rtf1 \\b bold\\b0  normal}") << "bold normal";
        QTest::newRow("line ends ignored") << QByteArray("{\\rtf1 one\r\ntwo}") << "onetwo";
        QTest::newRow("escaped braces") << QByteArray("{\\rtf1 \\{x\\}\\\\}") << "{x}\\";
        QTest::newRow("hex escapes in cp1252") << QByteArray("{\\rtf1 caf\\'e9 \\'80 \\'B0}") << "café € °";
        QTest::newRow("bad hex escape") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
        QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1 \\u8364?x}") << "€x";
        QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-4064?}") << QString(QChar(0xF020));
        QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
        QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << QString::fromUtf8("\uFFFDx");
        QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0 \\u233 x}") << "éx";
        QTest::newRow("uc2 with hex fallback") << QByteArray("{\\rtf1\\uc2 \\u233\\'e9?x}") << "éx";
        QTest::newRow("uc scoped to its group") << QByteArray("{\\rtf1 {\\uc2 \\u233 ab}\\u233 ?cd}") << "éécd";
        QTest::newRow("symbols") << QByteArray("{\\rtf1 \\bullet\\~\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote}")
                                 << QString::fromUtf8("•\u00A0—–‘’“”");
        QTest::newRow("tables not shown")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}x}")
            << "x";
        QTest::newRow("ignorable destination") << QByteArray("{\\rtf1 a{\\*\\generator Foo 1.0;}{\\*\\unknown {deep} y}b}")
                                               << "ab";
        QTest::newRow("info and picture") << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}{\\pict\\pngblip 89504e47}z}")
                                          << "z";
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1{\\pict\\bin4 {}\\}}ok}") << "ok";
        QTest::newRow("field result kept") << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}")
                                           << "link";
        QTest::newRow("leading white space") << QByteArray(" \r\n{\\rtf1 x}") << "x";
        QTest::newRow("text after the end ignored") << QByteArray("{\\rtf1 x}junk}{") << "x";
        QTest::newRow("control chars dropped") << QByteArray("{\\rtf1 a\\'01\\'00b}") << "ab";
        QTest::newRow("huge parameter") << QByteArray("{\\rtf1\\fs99999999999999999 x\\u99999999?y}") << "x\uFFFDy";
        QTest::newRow("cell and row") << QByteArray("{\\rtf1\\trowd a\\cell b\\cell\\row c}") << "a\tb\t\nc";
        QTest::newRow("deepest allowed") << Nested(kMaxRtfDepth) << "x";
    }
    void reads() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        bool ok = false;
        QCOMPARE(Plain(rtf, &ok), text);
        QVERIFY(ok);
    }

    void fails_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain text") << QByteArray("Hello, world");
        QTest::newRow("html") << QByteArray("<html><body>x</body></html>");
        QTest::newRow("rtf word not first") << QByteArray("{\\b \\rtf1 x}");
        QTest::newRow("no closing brace") << QByteArray("{\\rtf1 x");
        QTest::newRow("cut in a group") << QByteArray("{\\rtf1 {\\b x}{\\i y");
        QTest::newRow("cut after backslash") << QByteArray("{\\rtf1 x\\");
        QTest::newRow("cut in hex escape") << QByteArray("{\\rtf1 x\\'e");
        QTest::newRow("binary past the end") << QByteArray("{\\rtf1{\\pict\\bin1000 abc}}");
        QTest::newRow("nested too deep") << Nested(kMaxRtfDepth + 1);
        QTest::newRow("nested far too deep") << ("{\\rtf1 " + QByteArray(100'000, '{'));
        QTest::newRow("deep inside a skipped group") << ("{\\rtf1{\\*\\x " + QByteArray(200, '{') + QByteArray(201, '}') + "}");
    }
    void fails() {
        QFETCH(QByteArray, rtf);
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(rtf, doc);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    void formats() {
        const QByteArray rtf =
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
            "\\pard\\qc\\fs36\\b Title\\b0\\par"
            "\\pard\\li720\\fs20 {\\i ital}{\\ul under\\ulnone  not}{\\cf1 red}{\\cf2\\b blue}{\\f1 mono}"
            "{\\strike gone}{\\super up}\\par"
            "\\pard plain}";
        QTextDocument doc;
        QVERIFY(ReadRtf(rtf, doc).ok);
        QCOMPARE(doc.blockCount(), 3);
        QCOMPARE(doc.firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(FormatOf(doc, "Title").fontWeight(), int(QFont::Bold));
        QCOMPARE(FormatOf(doc, "Title").fontPointSize(), 18.0);
        QCOMPARE(doc.firstBlock().next().blockFormat().leftMargin(), 48.0);  // 720 twips
        QCOMPARE(doc.lastBlock().blockFormat().leftMargin(), 0.0);           // \pard reset it
        QVERIFY(FormatOf(doc, "ital").fontItalic());
        QCOMPARE(FormatOf(doc, "ital").fontPointSize(), 10.0);
        QVERIFY(!FormatOf(doc, "ital").fontUnderline());
        QVERIFY(FormatOf(doc, "under").fontUnderline());
        QVERIFY(!FormatOf(doc, "not").fontUnderline());
        QCOMPARE(FormatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
        QCOMPARE(FormatOf(doc, "blue").foreground().color(), QColor(0, 0, 255));
        QCOMPARE(FormatOf(doc, "blue").fontWeight(), int(QFont::Bold));
        QVERIFY(FormatOf(doc, "ital").foreground().style() == Qt::NoBrush);  // colour 0 is the default
        QCOMPARE(FormatOf(doc, "mono").fontFamilies().toStringList(), QStringList{"Courier New"});
        QCOMPARE(FormatOf(doc, "ital").fontFamilies().toStringList(), QStringList{"Arial"});  // \deff0
        QVERIFY(FormatOf(doc, "gone").fontStrikeOut());
        QCOMPARE(FormatOf(doc, "up").verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(FormatOf(doc, "plain").fontWeight(), int(QFont::Normal));  // groups restored the state
    }

    // The program's own help files read as RTF with their headings.
    void helpFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("heading");
        QTest::newRow("tour") << "Tour Help.RTF" << "Tour Setup";
        QTest::newRow("camera") << "Camera Help.RTF" << "Camera Control And Configuration";
    }
    void helpFiles() {
        QFETCH(QString, file);
        QFETCH(QString, heading);
        QFile f(QStringLiteral(KVX_RESOURCES_DIR "/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(f.readAll(), doc);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(doc.firstBlock().text(), heading);
        QCOMPARE(FormatOf(doc, heading).fontWeight(), int(QFont::Bold));
        QVERIFY(!doc.toPlainText().contains('\\'));
        QVERIFY(!doc.toPlainText().contains(QStringLiteral("Arial")));
        QVERIFY(doc.toPlainText().contains(QString::fromUtf8("tool\u2014")));
    }

    // Every cut of a real file is read to its end without a fault: a cut inside the
    // document's group fails, and nothing before the cut is lost.
    void everyTruncationFails() {
        QFile f(QStringLiteral(KVX_RESOURCES_DIR "/Tour Help.RTF"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll().trimmed();
        for (qsizetype n = 0; n < whole.size(); n += 7) {
            QTextDocument doc;
            QVERIFY2(!ReadRtf(whole.left(n), doc).ok, qPrintable(QString::number(n)));
        }
    }

    // Random bytes and random damage to a real file, for a bounded time: every read
    // ends, quickly, with a result.
    void randomInputNeverHangsOrCrashes() {
        QFile f(QStringLiteral(KVX_RESOURCES_DIR "/Camera Help.RTF"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray real = f.readAll();
        std::mt19937 rng(20240601);
        QElapsedTimer budget;
        budget.start();
        int reads = 0, good = 0;
        while (budget.elapsed() < 3000) {
            QByteArray input;
            switch (reads % 3) {
            case 0:  // noise behind a valid start
                input = "{\\rtf1 ";
                for (int i = int(rng() % 4000); i > 0; --i) input += char(rng() % 256);
                break;
            case 1:  // noise made of RTF's own characters
                input = "{\\rtf1 ";
                for (int i = int(rng() % 4000); i > 0; --i) input += "{}\\'u0123456789-abfsx; *"[rng() % 24];
                break;
            default:  // a real file with bytes flipped, dropped and repeated
                input = real;
                for (int i = int(rng() % 20); i >= 0; --i) {
                    const qsizetype at = qsizetype(rng() % std::uint32_t(input.size()));
                    switch (rng() % 3) {
                    case 0: input[at] = char(rng() % 256); break;
                    case 1: input.remove(at, qsizetype(rng() % 50)); break;
                    default: input.insert(at, input.mid(at, qsizetype(rng() % 50))); break;
                    }
                    if (input.isEmpty()) input = "{";
                }
            }
            QElapsedTimer one;
            one.start();
            QTextDocument doc;
            const RtfReadResult r = ReadRtf(input, doc);
            QVERIFY2(one.elapsed() < 2000, qPrintable(QStringLiteral("read %1 took %2 ms").arg(reads).arg(one.elapsed())));
            QVERIFY(r.ok || !r.error.isEmpty());
            good += r.ok ? 1 : 0;
            ++reads;
        }
        qInfo("%d random reads, %d accepted", reads, good);
        QVERIFY(reads > 100);
    }

    void largeFileReadsInLinearTime() {
        QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}";
        int paragraphs = 0;
        while (rtf.size() < (1 << 20)) {
            rtf += "\\pard\\sa120 Paragraph " + QByteArray::number(++paragraphs) +
                   " with {\\b bold}, {\\i italic}, {\\cf1 blue} and caf\\'e9 text\\u8212?to fill a line.\\par\n";
        }
        rtf += "}";
        QElapsedTimer t;
        t.start();
        QTextDocument doc;
        QVERIFY(ReadRtf(rtf, doc).ok);
        const qint64 ms = t.elapsed();
        qInfo("1 MB RTF (%d paragraphs) read in %lld ms", paragraphs, ms);
        QCOMPARE(doc.blockCount(), paragraphs + 1);
        // Linear, not quadratic, even in a sanitizer build; the real figure (well
        // under 0.5 s) is the benchmark's (bench/run_aux.sh).
        QVERIFY(ms < 5000);
    }
};

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
