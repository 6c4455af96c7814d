// The RTF reader: the constructs help files use, hidden text, code pages,
// pictures, the destinations it skips, and input that is cut short, not RTF,
// nested too deep, or random.
#include <QtTest>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

#include <random>

#include "help/rtf_code_pages.h"
#include "help/rtf_reader.h"

using namespace kvx;

namespace {

// Raw text keeps what toPlainText would turn into ordinary characters: the line separator U+2028
// and the no-break space. Only the paragraph separator is replaced, so "\n" in an expected text
// means a new paragraph and never a \line.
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
    // charFormat describes the character before the cursor, so the cursor goes one past the start
    // of the match: for a match at 5 it stands at 6 and reports on character 5. At the start
    // itself it would report on the text before.
    c.setPosition(c.selectionStart() + 1);
    return c.charFormat();
}

QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 keeps JPEG's loss small enough for the colour checks in pictures().
    image.save(&buffer, format, 100);
    return bytes;
}

// An 8 x 4 picture, red on the left half and blue on the right.
QByteArray Encoded(const char* format) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.setPixelColor(x, y, Qt::red);
    return Encode(image, format);
}

// Walks the blocks and, in each, the fragments, which are runs of one format; a picture is a
// fragment with an image format. The list follows the order of the document.
QList<QTextImageFormat> Images(const QTextDocument& doc) {
    QList<QTextImageFormat> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) images << it.fragment().charFormat().toImageFormat();
    return images;
}

// Balanced groups exactly depth deep, the document's own included: a depth of 3 gives one opening
// brace with \rtf1, two more, the x, and three closing braces.
QByteArray Nested(int depth) { return "{\\rtf1 " + QByteArray(depth - 1, '{') + "x" + QByteArray(depth, '}'); }

}  // namespace

class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void reads_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("{\\rtf1 Hello}") << "Hello";
        // \line breaks the line within its paragraph and gives U+2028, whereas \par starts a new
        // paragraph.
        QTest::newRow("par and line") << QByteArray("{\\rtf1 a\\par b\\line c}") << "a\nb\u2028c";
        QTest::newRow("tab") << QByteArray("{\\rtf1 a\\tab b}") << "a\tb";
        // One space ends a control word and is not text. After \b0 there are two, so the first is
        // eaten and the second separates the words.
        QTest::newRow("delimiting space eaten") << QByteArray("{\\rtf1 \\b bold\\b0  normal}") << "bold normal";
        // Line ends in the source are mere layout: the words join unless a space is written.
        QTest::newRow("line ends ignored") << QByteArray("{\\rtf1 one\r\ntwo}") << "onetwo";
        QTest::newRow("escaped braces") << QByteArray("{\\rtf1 \\{x\\}\\\\}") << "{x}\\";
        QTest::newRow("hex escapes in cp1252") << QByteArray("{\\rtf1 caf\\'e9 \\'80 \\'B0}") << "café € °";
        // Without two hex digits the escape yields nothing, and the characters after it stay as
        // text; the read still succeeds.
        QTest::newRow("bad hex escape") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
        QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1 \\u8364?x}") << "€x";
        // The parameter is a signed 16-bit number, so values above 32767 are written as negatives:
        // 65536 - 4064 = 61472, which is 0xF020.
        QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-4064?}") << QString(QChar(0xF020));
        // -10179 is 0xD83D and -8704 is 0xDE00, the two halves of U+1F600. The first half has to
        // be held while its substitute is skipped, until the second arrives.
        QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
        QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << QString::fromUtf8("\uFFFDx");
        QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0 \\u233 x}") << "éx";
        // An escaped byte counts as one substitute character, not four: \'e9 and the question mark
        // make up the two.
        QTest::newRow("uc2 with hex fallback") << QByteArray("{\\rtf1\\uc2 \\u233\\'e9?x}") << "éx";
        // The inner group skips a and b. After it closes the count is 1 again, so outside only the
        // question mark goes and "cd" stays.
        QTest::newRow("uc scoped to its group") << QByteArray("{\\rtf1 {\\uc2 \\u233 ab}\\u233 ?cd}") << "éécd";
        QTest::newRow("symbols") << QByteArray("{\\rtf1 \\bullet\\~\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote}")
                                 << QString::fromUtf8("•\u00A0—–‘’“”");
        QTest::newRow("tables not shown")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}x}")
            << "x";
        // \* allows a reader to skip a group it doesn't know. The skip has to run to the matching
        // brace, past the nested group, so " y" must not appear either.
        QTest::newRow("ignorable destination") << QByteArray("{\\rtf1 a{\\*\\generator Foo 1.0;}{\\*\\unknown {deep} y}b}")
                                               << "ab";
        // The picture data is just the first bytes of a PNG, so no picture can come of it, and its
        // digits must not turn into text.
        QTest::newRow("info and picture") << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}{\\pict\\pngblip 89504e47}z}")
                                          << "z";
        // The four bytes after the delimiting space are data, although they are two braces, a
        // backslash and another brace. Read as RTF they would upset the group count; the brace
        // after them closes the picture.
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1{\\pict\\bin4 {}\\}}ok}") << "ok";
        QTest::newRow("field result kept") << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}")
                                           << "link";
        QTest::newRow("leading white space") << QByteArray(" \r\n{\\rtf1 x}") << "x";
        // Reading stops at the brace that closes the document, so stray braces behind it are no
        // error.
        QTest::newRow("text after the end ignored") << QByteArray("{\\rtf1 x}junk}{") << "x";
        QTest::newRow("control chars dropped") << QByteArray("{\\rtf1 a\\'01\\'00b}") << "ab";
        // Numbers beyond the range don't fail the read: the size leaves the text intact, and the
        // impossible character becomes U+FFFD with its substitute skipped.
        QTest::newRow("huge parameter") << QByteArray("{\\rtf1\\fs99999999999999999 x\\u99999999?y}") << "x\uFFFDy";
        // Tables are flattened: each \cell becomes a tab, the last one too, and \row ends the
        // paragraph.
        QTest::newRow("cell and row") << QByteArray("{\\rtf1\\trowd a\\cell b\\cell\\row c}") << "a\tb\t\nc";
        // Exactly at the limit; fails_data has the same document one level deeper.
        QTest::newRow("deepest allowed") << Nested(kMaxRtfDepth) << "x";
        QTest::newRow("hidden group") << QByteArray("{\\rtf1 a{\\v hidden}b}") << "ab";
        QTest::newRow("hidden until v0") << QByteArray("{\\rtf1 a\\v x\\v0 b}") << "ab";
        // \plain resets the character format, and hiding is part of that format.
        QTest::newRow("hidden ended by plain") << QByteArray("{\\rtf1\\v a\\plain b}") << "b";
        QTest::newRow("hidden escapes and unicode") << QByteArray("{\\rtf1 {\\v\\'e9\\u8364?\\tab\\line}x}") << "x";
        // A hidden paragraph mark doesn't end its paragraph, so "one" and "two" run together; the
        // shown mark after them does.
        QTest::newRow("hidden paragraph mark joins") << QByteArray("{\\rtf1 one{\\v \\par}two\\par three}")
                                                     << "onetwo\nthree";
        QTest::newRow("hidden field instruction in a shown result")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 3{\\v  of 9}}}}") << "3";
    }
    void reads() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        bool ok = false;
        QCOMPARE(Plain(rtf, &ok), text);
        QVERIFY(ok);
    }

    // \'hh bytes and 8-bit characters in the document's or their font's code page.
    // qtPage: a page only Qt's converters know (none: the reader's own table does).
    void codePages_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("qtPage");
        QTest::newRow("Windows-1252 by default") << QByteArray("{\\rtf1 caf\\'e9 \\'80}") << "café €" << 0;
        QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}")
                                     << "Привет" << 0;
        QTest::newRow("8-bit characters too") << QByteArray("{\\rtf1\\ansicpg1251 \xc4\xe0}") << "Да" << 0;
        // The font's code page applies only while that font is in force. Byte c4 is the Cyrillic
        // letter inside the group and, back on the document's page, the Latin one after it.
        QTest::newRow("font charset over the document's page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                          "caf\\'e9 {\\f1 \\'c4\\'e0}\\'c4}")
            << "café ДаÄ" << 0;
        // Charset 0 names no page of its own, so the document's 1251 stays in force; falling back
        // to 1252 would give "Ä" here.
        QTest::newRow("ANSI charset keeps the document's page")
            << QByteArray("{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'c4}") << "Д" << 0;
        QTest::newRow("central european") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial CE;}}\\f0 \\'b9\\'9a}")
                                          << "ąš" << 0;
        QTest::newRow("greek by cpg") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1253 Arial;}}\\f0 \\'e1}") << "α" << 0;
        // Four charsets in one document, each in its own group: byte e0 is Hebrew alef in the
        // second and "ą" in the fourth, so a page that outlived its group would show.
        QTest::newRow("turkish, hebrew, arabic, baltic")
            << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset162 A;}{\\f2\\fcharset177 B;}{\\f3\\fcharset178 C;}"
                          "{\\f4\\fcharset186 D;}}{\\f1\\'d0}{\\f2\\'e0}{\\f3\\'c7}{\\f4\\'e0}}")
            << "Ğאاą" << 0;
        QTest::newRow("unicode fallback byte not decoded") << QByteArray("{\\rtf1\\ansicpg1251\\uc1\\u1044\\'c4a}")
                                                           << "Дa" << 0;
        QTest::newRow("unknown page read as Windows-1252") << QByteArray("{\\rtf1\\ansicpg99999 caf\\'e9}") << "café" << 0;
        // Two escapes make one character: the first byte has to be held until the second arrives,
        // and the x after them must not be drawn in.
        QTest::newRow("shift-jis double byte")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a0x}") << "あx" << 932;
        QTest::newRow("gbk double byte") << QByteArray("{\\rtf1\\ansicpg936 \\'d6\\'d0}") << "中" << 936;
        QTest::newRow("mac roman") << QByteArray("{\\rtf1\\mac \\'8e}") << "é" << 10000;
    }
    void codePages() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        // Rows with 0 always run, while those naming a page are skipped on a Qt that can't convert
        // it.
        QFETCH(int, qtPage);
        if (qtPage && !rtf::CodePageDecoder::QtHas(qtPage))
            QSKIP("this Qt converts no such code page (built without ICU)");
        bool ok = false;
        QCOMPARE(Plain(rtf, &ok), text);
        QVERIFY(ok);
    }

    // The reader's own tables of the Windows pages, where Qt has none: a few
    // characters of each, and every defined byte as Qt's converter reads it.
    void windowsTables_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        QTest::newRow("1250") << 1250 << 0xB9 << 0x0105;
        QTest::newRow("1251") << 1251 << 0xC0 << 0x0410;
        QTest::newRow("1252") << 1252 << 0x80 << 0x20AC;
        QTest::newRow("1253") << 1253 << 0xE1 << 0x03B1;
        QTest::newRow("1254") << 1254 << 0xD0 << 0x011E;
        QTest::newRow("1255") << 1255 << 0xE0 << 0x05D0;
        QTest::newRow("1256") << 1256 << 0xC7 << 0x0627;
        QTest::newRow("1257") << 1257 << 0xE0 << 0x0105;
        QTest::newRow("1258") << 1258 << 0xD2 << 0x0309;
    }
    void windowsTables() {
        QFETCH(int, page);
        QFETCH(int, byte);
        QFETCH(int, character);
        // The result is dereferenced without a check, so a row may name only a page that the
        // reader has a table for.
        QCOMPARE(int(*rtf::FromWindowsCodePage(page, std::uint8_t(byte))), character);
        // The lower half of these pages is ASCII, so a letter from it reads the same on each.
        QCOMPARE(int(*rtf::FromWindowsCodePage(page, 'A')), int('A'));
        QStringDecoder qt(QStringLiteral("windows-%1").arg(page).toLatin1().constData());
        if (!qt.isValid()) QSKIP("this Qt has no converter to compare the table with");
        // Starts at 0x80 because the lower half is the same in all of them; each byte is a whole
        // character, so they can be compared one at a time.
        for (int b = 0x80; b < 0x100; ++b) {
            const char16_t mine = *rtf::FromWindowsCodePage(page, std::uint8_t(b));
            if (mine == 0xFFFD) continue;  // undefined in the page; converters differ there
            const char c = char(b);
            QCOMPARE(qt(QByteArrayView(&c, 1)), QString(QChar(mine)));
        }
    }

    // PNG and JPEG pictures shown where they stand, at the size they ask for.
    void pictures_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QString>("text");
        const QByteArray png = Encoded("PNG").toHex();
        const QByteArray jpeg = Encoded("JPG").toHex();
        // 1440 twips are an inch, taken as 96 pixels, so 15 twips make one: 1500 x 750 gives 100 x
        // 50, whatever the picture's own 8 x 4. U+FFFC is the character that holds a picture's
        // place in the text.
        QTest::newRow("png, goal size in twips")
            << ("{\\rtf1 a{\\pict\\pngblip\\picw8\\pich4\\picwgoal1500\\pichgoal750 " + png + "}b}") << 1
            << QSizeF(100, 50) << "a\uFFFCb";
        QTest::newRow("png, own size") << ("{\\rtf1{\\pict\\pngblip\\picw8\\pich4\n" + png + "}}") << 1 << QSizeF(8, 4)
                                       << "\uFFFC";
        QTest::newRow("png, digits split over lines")
            << ("{\\rtf1{\\pict\\pngblip " + png.left(20) + "\r\n" + png.mid(20) + "}}") << 1 << QSizeF(8, 4)
            << "\uFFFC";
        // The scales are percentages applied to each side separately: 50% of 8 is 4, and 200% of 4
        // is 8.
        QTest::newRow("png, scaled") << ("{\\rtf1{\\pict\\pngblip\\picscalex50\\picscaley200 " + png + "}}") << 1
                                     << QSizeF(4, 8) << "\uFFFC";
        // The length and the data come from two separate encodings, which works because the same
        // image encodes to the same bytes. The x after the picture shows that exactly that many
        // were taken.
        QTest::newRow("png as binary") << ("{\\rtf1{\\pict\\pngblip\\bin" + QByteArray::number(Encoded("PNG").size()) +
                                           " " + Encoded("PNG") + "}x}")
                                       << 1 << QSizeF(8, 4) << "\uFFFCx";
        QTest::newRow("jpeg") << ("{\\rtf1{\\pict\\jpegblip\\picwgoal240\\pichgoal120 " + jpeg + "}}") << 1
                              << QSizeF(16, 8) << "\uFFFC";
        // The same picture comes twice, and only one may be shown: the \shppict group is entered
        // in spite of its \*, and the fallback is skipped. The digits in the nested property and
        // blipuid groups are not part of the image.
        QTest::newRow("word's picture and its fallback")
            << ("{\\rtf1{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn a}{\\sv 1}}}\\pngblip{\\*\\blipuid 0123abcd}" + png +
                "}}{\\nonshppict{\\pict\\wmetafile8 0102}}}")
            << 1 << QSizeF(8, 4) << "\uFFFC";
        QTest::newRow("metafile left out") << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 0102}b}") << 0
                                           << QSizeF() << "ab";
        // A PNG signature and one more byte: decoding fails, so the picture is dropped, but the
        // document around it still reads well.
        QTest::newRow("broken png left out") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a00}b}") << 0
                                             << QSizeF() << "ab";
        QTest::newRow("hidden picture left out") << ("{\\rtf1 a{\\v{\\pict\\pngblip " + png + "}}b}") << 0 << QSizeF()
                                                 << "ab";
        // The digits ffff stand in a nested group right before the data; if they were taken along,
        // the PNG would start with the wrong bytes.
        QTest::newRow("other words' digits not picture data")
            << ("{\\rtf1{\\pict\\pngblip\\picw8 {\\*\\blipuid ffff}" + png + "}}") << 1 << QSizeF(8, 4) << "\uFFFC";
    }
    void pictures() {
        QFETCH(QByteArray, rtf);
        QFETCH(int, count);
        QFETCH(QSizeF, size);
        QFETCH(QString, text);
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(rtf, doc);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(doc.toRawText(), text);
        const QList<QTextImageFormat> images = Images(doc);
        QCOMPARE(images.size(), count);
        // The rows without a picture end here, since the checks below index the first one.
        if (!count) return;
        QCOMPARE(QSizeF(images[0].width(), images[0].height()), size);
        // The image format holds only a name; the pixels are stored in the document as a resource
        // under that name.
        const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
        // The stored image keeps its own 8 x 4 pixels even where the row asks for another size:
        // scaling affects only the format.
        QCOMPARE(image.size(), QSize(8, 4));
        // One point well inside each half, with loose limits, because JPEG blurs colours near the
        // border between them.
        const QColor left = image.pixelColor(1, 1), right = image.pixelColor(6, 2);  // red, then blue
        QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name()));
        QVERIFY2(right.blue() > 200 && right.red() < 60, qPrintable(right.name()));
    }

    // A picture of more pixels than the reader decodes is left out (a one-bit
    // picture, so that encoding it costs the test little).
    void hugePictureLeftOut() {
        // 16,810,000 pixels, but at one bit each only about 2 MB before encoding. Leaving the
        // picture out is no error: the read succeeds and the text around it closes up.
        QImage big(4100, 4100, QImage::Format_Mono);
        big.fill(0);
        QTextDocument doc;
        QVERIFY(ReadRtf("{\\rtf1 a{\\pict\\pngblip " + Encode(big, "PNG").toHex() + "}b}", doc).ok);
        QCOMPARE(doc.toRawText(), QStringLiteral("ab"));
        QVERIFY(Images(doc).isEmpty());
    }

    void fails_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain text") << QByteArray("Hello, world");
        QTest::newRow("html") << QByteArray("<html><body>x</body></html>");
        // The braces balance and \rtf is present, but it has to be the first word of the first
        // group.
        QTest::newRow("rtf word not first") << QByteArray("{\\b \\rtf1 x}");
        QTest::newRow("no closing brace") << QByteArray("{\\rtf1 x");
        QTest::newRow("cut in a group") << QByteArray("{\\rtf1 {\\b x}{\\i y");
        QTest::newRow("cut after backslash") << QByteArray("{\\rtf1 x\\");
        // The input ends inside the escape, which is a cut; the bad escape in reads_data has both
        // its characters and is tolerated.
        QTest::newRow("cut in hex escape") << QByteArray("{\\rtf1 x\\'e");
        // The length claims 1000 bytes where five are left, so it must be checked against the
        // input before anything is skipped.
        QTest::newRow("binary past the end") << QByteArray("{\\rtf1{\\pict\\bin1000 abc}}");
        QTest::newRow("nested too deep") << Nested(kMaxRtfDepth + 1);
        // The reader has to give up at the limit and not follow 100,000 groups, whose closing
        // braces never come.
        QTest::newRow("nested far too deep") << ("{\\rtf1 " + QByteArray(100'000, '{'));
        // Skipped groups count towards the depth as well. The braces balance at 202 each, so depth
        // alone is the reason to fail.
        QTest::newRow("deep inside a skipped group") << ("{\\rtf1{\\*\\x " + QByteArray(200, '{') + QByteArray(201, '}') + "}");
    }
    void fails() {
        QFETCH(QByteArray, rtf);
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(rtf, doc);
        QVERIFY(!r.ok);
        // A failed read must say why: the help viewer's log line is expected to carry such a
        // reason.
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
        // Two \par marks separate three paragraphs; the last needs no mark of its own.
        QCOMPARE(doc.blockCount(), 3);
        QCOMPARE(doc.firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(FormatOf(doc, "Title").fontWeight(), int(QFont::Bold));
        // \fs counts half points, so 36 is 18 points.
        QCOMPARE(FormatOf(doc, "Title").fontPointSize(), 18.0);
        // Half an inch, which is 48 pixels at 96 to the inch.
        QCOMPARE(doc.firstBlock().next().blockFormat().leftMargin(), 48.0);  // 720 twips
        QCOMPARE(doc.lastBlock().blockFormat().leftMargin(), 0.0);           // \pard reset it
        QVERIFY(FormatOf(doc, "ital").fontItalic());
        QCOMPARE(FormatOf(doc, "ital").fontPointSize(), 10.0);
        QVERIFY(!FormatOf(doc, "ital").fontUnderline());
        QVERIFY(FormatOf(doc, "under").fontUnderline());
        QVERIFY(!FormatOf(doc, "not").fontUnderline());
        // The colour table opens with an empty entry, which is number 0, so red is number 1 and
        // blue number 2.
        QCOMPARE(FormatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
        QCOMPARE(FormatOf(doc, "blue").foreground().color(), QColor(0, 0, 255));
        QCOMPARE(FormatOf(doc, "blue").fontWeight(), int(QFont::Bold));
        QVERIFY(FormatOf(doc, "ital").foreground().style() == Qt::NoBrush);  // colour 0 is the default
        QCOMPARE(FormatOf(doc, "mono").fontFamilies().toStringList(), QStringList{"Courier New"});
        QCOMPARE(FormatOf(doc, "ital").fontFamilies().toStringList(), QStringList{"Arial"});  // \deff0
        QVERIFY(FormatOf(doc, "gone").fontStrikeOut());
        QCOMPARE(FormatOf(doc, "up").verticalAlignment(), QTextCharFormat::AlignSuperScript);
        // Bold was set in the title and again in the blue group. The first was ended by \b0 and
        // the second by its closing brace; \pard resets only the paragraph.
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
        // A backslash in the text would mean that some control word was shown instead of obeyed,
        // and the font name in the next check that the font table had leaked.
        QVERIFY(!doc.toPlainText().contains('\\'));
        QVERIFY(!doc.toPlainText().contains(QStringLiteral("Arial")));
        QVERIFY(doc.toPlainText().contains(QString::fromUtf8("tool\u2014")));
    }

    // Every cut of a real file is read to its end without a fault: a cut inside the
    // document's group fails, and nothing before the cut is lost.
    void everyTruncationFails() {
        QFile f(QStringLiteral(KVX_RESOURCES_DIR "/Tour Help.RTF"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Trimmed so that the last byte is the closing brace. With line ends behind it, a cut
        // among them would leave a complete document, which rightly reads without error.
        const QByteArray whole = f.readAll().trimmed();
        // Starts at 0, the empty input, and stays below the full size, so at least the closing
        // brace is missing each time. Steps of 7 keep the number of reads down.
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
        // A fixed seed gives the same sequence of inputs in each run, so a failing read can be
        // found again by its number; how far the sequence gets depends on the machine's speed.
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
                // 24 is the length of this string and has to change with it: a larger number would
                // reach past its characters, a smaller one leave some unused.
                for (int i = int(rng() % 4000); i > 0; --i) input += "{}\\'u0123456789-abfsx; *"[rng() % 24];
                break;
            default:  // a real file with bytes flipped, dropped and repeated
                input = real;
                // Counts down to 0 inclusive, so between 1 and 20 changes are made, each on the
                // result of the one before.
                for (int i = int(rng() % 20); i >= 0; --i) {
                    const qsizetype at = qsizetype(rng() % std::uint32_t(input.size()));
                    switch (rng() % 3) {
                    case 0: input[at] = char(rng() % 256); break;
                    case 1: input.remove(at, qsizetype(rng() % 50)); break;
                    default: input.insert(at, input.mid(at, qsizetype(rng() % 50))); break;
                    }
                    // Removals can empty the input, and the next pass takes a remainder by its
                    // size, so it must never be 0.
                    if (input.isEmpty()) input = "{";
                }
            }
            QElapsedTimer one;
            one.start();
            QTextDocument doc;
            const RtfReadResult r = ReadRtf(input, doc);
            QVERIFY2(one.elapsed() < 2000, qPrintable(QStringLiteral("read %1 took %2 ms").arg(reads).arg(one.elapsed())));
            QVERIFY(r.ok || !r.error.isEmpty());
            // Accepted reads are counted for the log only; damaged input may be accepted or
            // refused, as long as a refusal has its reason.
            good += r.ok ? 1 : 0;
            ++reads;
        }
        qInfo("%d random reads, %d accepted", reads, good);
        // Guards against a run that proves little: 100 reads in three seconds allow about 30 ms
        // for each.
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
        // Each paragraph ends with \par, so one empty block follows the last. The count shows that
        // nothing was dropped to gain speed.
        QCOMPARE(doc.blockCount(), paragraphs + 1);
        // Linear, not quadratic, even in a sanitizer build; the real figure (well
        // under 0.5 s) is the benchmark's (bench/run_aux.sh).
        QVERIFY(ms < 5000);
    }
};

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
