// Camera control list files: the field rules, the records, malformed and
// foreign files, and the sample lists that ship beside the program.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "camera/control_list.h"
#include "camera/pass_through.h"

using namespace kvx;

namespace {

// The title is 14 characters long, and one row in parse_data() cuts it off by that number. Each
// name holds a quoted comma, and the middle hex byte is the row number, so row 100 reads A0 64 FF
// and a lost or shifted row can be told from its neighbours.
QByteArray ListOf(int commands) {
    QByteArray data = "Generated List\r\n";
    for (int i = 0; i < commands; ++i) data += QStringLiteral("\"Command %1, row\", H, A0 %2 FF\r\n").arg(i).arg(i % 256, 2, 16, QLatin1Char('0')).toLatin1();
    return data;
}

// Returns an empty path when the file cannot be opened or is written short, so a test can tell a
// failed setup from a failed read.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) return {};
    return path;
}

}  // namespace

// Works from the inside out: splitting text into fields, grouping the fields into a title and
// records of three, reading files with their size limit, and last the lists that ship. None of it
// needs a window.
class TestControlList : public QObject {
    Q_OBJECT
private slots:
    void fields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("title and a record") << "Title\nA, H, 1B 4A\n" << QStringList{"Title", "A", "H", "1B 4A"};
        QTest::newRow("quoted commas") << "T\n\"Zoom In, Fast\", H, A0\n" << QStringList{"T", "Zoom In, Fast", "H", "A0"};
        QTest::newRow("spaces around fields") << "  T  \n  a  ,  b  ,  c  " << QStringList{"T", "a", "b", "c"};
        // Spaces are trimmed outside quotes only. The quotes are the way for a list to send spaces
        // at either end of a command.
        QTest::newRow("quoted spaces kept") << "\"  pad  \",x" << QStringList{"  pad  ", "x"};
        QTest::newRow("CRLF") << "T\r\nA,H,1\r\n" << QStringList{"T", "A", "H", "1"};
        QTest::newRow("CR only") << "T\rA,H,1\r" << QStringList{"T", "A", "H", "1"};
        // A line with nothing but spaces counts as blank. If it gave an empty field, the fields
        // after it would slip by one and the records would be grouped wrongly.
        QTest::newRow("blank lines skipped") << "T\n\n  \nA,H,1\n\n" << QStringList{"T", "A", "H", "1"};
        QTest::newRow("empty field") << "T\nA,,1\n" << QStringList{"T", "A", "", "1"};
        // A comma promises another field, so an empty one follows whether the line or the whole
        // text ends there. Without it the record would be one field short and be dropped.
        QTest::newRow("trailing comma, line end") << "T\nA,H,\n" << QStringList{"T", "A", "H", ""};
        QTest::newRow("trailing comma, end of text") << "T\nA,H," << QStringList{"T", "A", "H", ""};
        // Commas and line ends separate fields alike. Records are made by counting fields, not
        // lines, so this is a title and two records.
        QTest::newRow("records on one line") << "T,A,H,1,B,T,2" << QStringList{"T", "A", "H", "1", "B", "T", "2"};
        // The open quote ends at the line end, so one missing quote spoils one field and does not
        // swallow the records below it.
        QTest::newRow("unclosed quote ends with its line") << "T\n\"abc, def\nB,H,1"
                                                           << QStringList{"T", "abc, def", "B", "H", "1"};
        QTest::newRow("text after a closing quote dropped") << "\"T\" xyz, a" << QStringList{"T", "a"};
        QTest::newRow("lower-case h kept") << "T\nA, h, 1" << QStringList{"T", "A", "h", "1"};
        QTest::newRow("nothing") << "" << QStringList{};
    }
    void fields() {
        QFETCH(QString, text);
        QTEST(SplitControlListFields(text), "fields");
    }

    void parse_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("incomplete");
        const int none = int(ControlListProblem::None);
        QTest::newRow("two records") << QByteArray("Cam\nA,H,01\nB,T,x\n") << none << "Cam" << 2 << false;
        QTest::newRow("title only") << QByteArray("Cam\n") << none << "Cam" << 0 << false;
        QTest::newRow("101 rows") << ListOf(101) << none << "Generated List" << 101 << false;
        // 101 rows are kept, but the caption still gives the full count, so the user can see that
        // the list was cut.
        QTest::newRow("150 rows keep 101") << ListOf(150) << none << "Generated List (First 101 Of 150 Commands)" << 101
                                           << false;
        // mid(14) drops the generated title and keeps the line end after it. The %1 catches a
        // caption that fills in its numbers after inserting the title, since they would then land
        // inside the title.
        QTest::newRow("a title with %1 in it") << QByteArray("Lens %1 Set" + ListOf(150).mid(14)) << none
                                               << "Lens %1 Set (First 101 Of 150 Commands)" << 101 << false;
        // B and H are two of three fields. The partial record is dropped and reported through the
        // flag, while the complete one before it stays.
        QTest::newRow("truncated last record") << QByteArray("Cam\nA,H,01\nB,H") << none << "Cam" << 1 << true;
        // The text after the Ctrl-Z is ignored, so B is not counted as a row. The literal is split
        // because \x1AB would be read as one longer escape.
        QTest::newRow("Ctrl-Z ends the text") << QByteArray("Cam\nA,H,01\n\x1A" "B, H, 02") << none << "Cam" << 1
                                              << false;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" "Caf\xC3\xA9\nA,T,x") << none
                                        << QString::fromUtf8("Caf\u00e9") << 1 << false;
        // A lone E9 before a line end is not valid UTF-8, so the bytes are taken as Latin-1 and
        // give the same caption as the row above.
        QTest::newRow("Latin-1") << QByteArray("Caf\xE9\nA,T,x") << none << QString::fromUtf8("Caf\u00e9") << 1 << false;
        // The length is passed because the data holds zero bytes, which would end a plain string
        // early. The Ctrl-Z here comes before the first NUL, so cutting the text there before
        // looking for NULs would miss them.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR", 16)
                                << int(ControlListProblem::NotText) << QString() << 0 << false;
        QTest::newRow("NUL in text") << QByteArray("Cam\nA,H,0\x00\n", 11) << int(ControlListProblem::NotText)
                                     << QString() << 0 << false;
        QTest::newRow("empty file") << QByteArray() << int(ControlListProblem::NoTitle) << QString() << 0 << false;
        QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n\n") << int(ControlListProblem::NoTitle) << QString()
                                          << 0 << false;
    }
    void parse() {
        QFETCH(QByteArray, data);
        QFETCH(int, problem);
        QFETCH(int, rows);
        const ControlListResult r = ParseControlList(data);
        QCOMPARE(int(r.problem), problem);
        QCOMPARE(r.list.has_value(), problem == int(ControlListProblem::None));
        // The remaining checks read the list, which is absent for the rows that expect a problem.
        if (!r.list) return;
        QTEST(ControlListCaption(*r.list), "caption");
        QCOMPARE(int(r.list->entries.size()), rows);
        QTEST(r.list->incompleteDropped, "incomplete");
    }

    void recordsKeepTheirFieldsInOrder() {
        const ControlListResult r = ParseControlList(ListOf(150));
        QVERIFY(r.list);
        QCOMPARE(r.list->entries.front(), (CclEntry{"Command 0, row", "H", "A0 00 FF"}));
        // The last kept row is number 100, which is 64 in hex: the first 101 are kept in file
        // order and the rest are cut from the end.
        QCOMPARE(r.list->entries.back(), (CclEntry{"Command 100, row", "H", "A0 64 FF"}));
        QCOMPARE(r.list->commandsInFile, std::size_t(150));
    }

    void files_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("problem");
        QTest::newRow("a list") << ListOf(3) << int(ControlListProblem::None);
        // The title line takes 2 bytes and the spaces fill the rest, so the file is exactly as
        // long as the limit allows. The limit itself is accepted, and a title without records is a
        // list.
        QTest::newRow("at the size limit") << QByteArray("T\n").append(QByteArray(kMaxControlListBytes - 2, ' '))
                                           << int(ControlListProblem::None);
        QTest::newRow("1 MB of text") << QByteArray(1024 * 1024, 'a') << int(ControlListProblem::TooLarge);
        // Expecting TooLarge and not NotText pins the order of the checks: the size decides before
        // the content is judged.
        QTest::newRow("1 MB of binary") << QByteArray(1024 * 1024, '\0') << int(ControlListProblem::TooLarge);
    }
    void files() {
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "LIST.CCL", data);
        QVERIFY(!path.isEmpty());
        // The clock starts after the file is written, so the bound covers reading and parsing
        // only.
        QElapsedTimer clock;
        clock.start();
        const ControlListResult r = ReadControlList(path);
        QTEST(int(r.problem), "problem");
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    }

    void unreadableFiles() {
        QTemporaryDir dir;
        QCOMPARE(ReadControlList(dir.filePath("MISSING.CCL")).problem, ControlListProblem::Unreadable);
        // A folder can carry the extension too, and it has to end in the same result as a missing
        // file.
        QVERIFY(QDir(dir.path()).mkdir("FOLDER.CCL"));
        QCOMPARE(ReadControlList(dir.filePath("FOLDER.CCL")).problem, ControlListProblem::Unreadable);
    }

    // The one real-time check: a full list loads well within a click.
    void fullListParsesQuickly() {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, "FULL.CCL", ListOf(101));
        QElapsedTimer clock;
        clock.start();
        const ControlListResult r = ReadControlList(path);
        const qint64 ms = clock.elapsed();
        QVERIFY(r.list);
        QCOMPARE(r.list->entries.size(), kCclRows);
        QVERIFY2(ms < 50, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        qInfo("101-row list read and parsed in %lld ms", qlonglong(ms));
    }

    // The lists that go beside the program parse, and every hexadecimal command
    // in them is one the TX box accepts.
    void sampleLists_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("showsLowerCaseH");
        QTest::newRow("hex") << "Demo-Hex-Camera.CCL" << false;
        QTest::newRow("text") << "Demo-Text-Camera.CCL" << true;
    }
    void sampleLists() {
        QFETCH(QString, file);
        QFETCH(bool, showsLowerCaseH);
        // The folder comes from a build-time definition, so the lists are read from there and not
        // from wherever the test is started.
        const ControlListResult r = ReadControlList(QDir(QStringLiteral(KVX_RESOURCES_DIR)).filePath(file));
        QVERIFY(r.list);
        QVERIFY(!r.list->title.isEmpty());
        QVERIFY(r.list->entries.size() >= 8);
        QVERIFY(!r.list->incompleteDropped);
        bool quotedComma = false, lowerH = false;
        for (const CclEntry& e : r.list->entries) {
            quotedComma = quotedComma || e.Name.contains(',') || e.Command.contains(',');
            lowerH = lowerH || e.Format == "h";
            // Capital H alone means hex, the same rule the page follows; any other format goes as
            // text. A refusal fails the test with the command's name and the reason.
            const CameraTransmit t = BuildCameraTransmit(e.Command, e.Format == "H", false, 0);
            QVERIFY2(t.ok, qPrintable(e.Name + ": " + t.text));
        }
        // Each sample has to show a quoted comma, since people copy these files to write their
        // own. The lower-case h belongs in the text sample only, because such a command is not
        // sent as hex.
        QVERIFY(quotedComma);
        QCOMPARE(lowerH, showsLowerCaseH);
    }
};

QTEST_APPLESS_MAIN(TestControlList)
#include "test_control_list.moc"
