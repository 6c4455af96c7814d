// Files laid out to hang or choke the window, opened by hand while the program
// is online against the virtual unit at the real 100 ms poll: a named pipe
// (and a link to one) in place of each file the window opens, a 100,000-
// character word and help documents of 1 and 16 MB. None holds the window:
// the unit goes on getting a frame every tick while the file is opened, and
// each gets its clear answer. (A regression hangs in open() until CTest ends
// the test.)
#include <QtTest>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <sys/stat.h>
#include <unistd.h>

#include "analyzer/data_watch.h"
#include "analyzer/protocol_analyzer.h"
#include "camera/camera_pass_through.h"
#include "help/help_viewer.h"
#include "support/hand.h"
#include "support/window_rig.h"
#include "ui/features.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// When each frame the program sent reached the unit.
struct FrameTimes {
    QElapsedTimer clock;
    QList<qint64> at;
    explicit FrameTimes(const sim::PtyHost& host) {
        clock.start();
        QObject::connect(&host, &sim::PtyHost::received, [this](const QByteArray& bytes) {
            for (char b : bytes)
                if (b == '\x03') at << clock.elapsed();
        });
    }
    // The longest silence between the frames from `first` on.
    qint64 LongestGap(qsizetype first) const {
        qint64 longest = 0;
        for (qsizetype i = std::max<qsizetype>(first, 1); i < at.size(); ++i) longest = std::max(longest, at[i] - at[i - 1]);
        return longest;
    }
};

enum class Kind { Pipe, LinkToPipe, Bytes };

void Make(const QString& path, Kind kind, const QByteArray& bytes = {}) {
    if (kind == Kind::Bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
        return;
    }
    const QString pipe = kind == Kind::Pipe ? path : path + QStringLiteral(".pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    if (kind == Kind::LinkToPipe) QCOMPARE(::symlink(QFile::encodeName(pipe).constData(), QFile::encodeName(path).constData()), 0);
}

QByteArray Repeated(const QByteArray& head, const QByteArray& piece, qsizetype size) {
    QByteArray out = head;
    out.reserve(size + piece.size());
    while (out.size() + piece.size() + 1 <= size) out += piece;
    return out + '}';
}

// The bound on a pause. The poll ticks every 100 ms, but a loaded machine or a
// sanitizer build alone stretches a gap to 400 ms with no file open at all
// (seen with the suite running 45 tests at once); a layout that holds the
// window's thread holds it for seconds, so a second is a bound that only a real
// hold crosses.
constexpr qint64 kLongestGapMs = 1000;

// Lets the line run for a few ticks after the file was opened.
bool RunTicks(const FrameTimes& frames, int ticks) {
    const qsizetype until = frames.at.size() + ticks;
    return QTest::qWaitFor([&] { return frames.at.size() >= until; }, 5000);
}

}  // namespace

class TestHostileFilesE2e : public QObject {
    Q_OBJECT
private slots:
    void helpFiles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("inPart");
        const auto big = [](const QByteArray& piece) { return Repeated("{\\rtf1 ", piece, HelpViewer::kMaxFileBytes - 16); };
        QTest::newRow("pipe") << int(Kind::Pipe) << QByteArray() << false << false;
        QTest::newRow("link to a pipe") << int(Kind::LinkToPipe) << QByteArray() << false << false;
        QTest::newRow("a 100,000-character word")
            << int(Kind::Bytes) << QByteArray("{\\rtf1 " + QByteArray(100000, 'w') + "}") << true << false;
        QTest::newRow("1 MB without a space") << int(Kind::Bytes) << Repeated("{\\rtf1 ", "x", 1 << 20) << true << true;
        QTest::newRow("16 MB of text") << int(Kind::Bytes) << big("words and more words ") << true << true;
        QTest::newRow("16 MB of paragraphs") << int(Kind::Bytes) << big("\\par ") << true << true;
        QTest::newRow("16 MB of formats") << int(Kind::Bytes) << big("{\\b x}{\\i y}") << true << true;
    }
    // "Tour Help" pressed on the "Tours" page.
    void helpFiles() {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, shown);
        QFETCH(bool, inPart);
        QTemporaryDir dir;
        Make(dir.filePath("Tour Help.RTF"), Kind(kind), content);
        content.clear();
        WindowRig rig;
        rig.window->features().Help().SetDirectory(dir.path());
        QVERIFY(rig.GoOnline());
        rig.RealTime();
        FrameTimes frames(*rig.host);
        QVERIFY(RunTicks(frames, 3));
        const qsizetype from = frames.at.size() - 1;
        QVERIFY(rig.Click("TourHelpBut"));
        QVERIFY(RunTicks(frames, 5));
        qInfo("longest gap between frames while the file opened: %lld ms", static_cast<long long>(frames.LongestGap(from)));
        QVERIFY2(frames.LongestGap(from) < kLongestGapMs, qPrintable(QString::number(frames.LongestGap(from))));
        HelpBox* box = rig.window->features().Help().Window();
        QCOMPARE(box && box->isVisible(), shown);
        QCOMPARE(rig.messages.boxes.size(), shown ? 0 : 1);
        if (!shown) {
            QCOMPARE(rig.messages.boxes[0].title, QString("Could Not Open Help File"));
            return;
        }
        QCOMPARE(!box->PartNote()->isHidden(), inPart);
        QCOMPARE(box->PartNote()->text(), HelpBox::kPartNote);
        QTextBrowser* text = box->RichTextBox1();
        QCOMPARE(text->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        QVERIFY(text->document()->characterCount() <= HelpViewer::kShowBudget.maxCharacters + HelpViewer::kShowBudget.maxBlocks + 1);
        // Long words are broken at the line's end: nothing to scroll sideways.
        QTRY_COMPARE_WITH_TIMEOUT(text->horizontalScrollBar()->maximum(), 0, 5000);
    }

    void controlLists_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("pipe") << int(Kind::Pipe);
        QTest::newRow("link to a pipe") << int(Kind::LinkToPipe);
    }
    // "CCL File" pressed on the "Camera" page: the folder holds one list and a
    // pipe (or a link to one) under a list's name, which is not offered.
    void controlLists() {
        QFETCH(int, kind);
        QTemporaryDir dir;
        Make(dir.filePath("A.CCL"), Kind::Bytes, "Good List\nZoom, T, ZOOM\n");
        Make(dir.filePath("B.CCL"), Kind(kind));
        WindowRig rig;
        rig.window->features().Find<CameraPassThrough>()->SetControlListFolders({dir.path()});
        QVERIFY(rig.GoOnline());
        rig.RealTime();
        FrameTimes frames(*rig.host);
        QVERIFY(RunTicks(frames, 3));
        const qsizetype from = frames.at.size() - 1;
        QVERIFY(rig.Click("CamTypeBut(0)"));
        auto* combo = rig.Find<QComboBox>("CamTypeCombo(0)");
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), QString("A.CCL"));
        QVERIFY(ChooseItem(combo, 0));
        QCOMPARE(rig.Find<QLabel>("Label26(0)")->text(), QString("Good List"));
        QVERIFY(RunTicks(frames, 5));
        QVERIFY2(frames.LongestGap(from) < kLongestGapMs, qPrintable(QString::number(frames.LongestGap(from))));
    }

    void historySave_data() { controlLists_data(); }
    // The history saved under the name of a pipe: refused, the message names
    // the file and says why, the pipe stays.
    void historySave() {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("frames.txt");
        Make(path, Kind(kind));
        WindowRig rig;
        QVERIFY(rig.GoOnline());
        rig.RealTime();
        QVERIFY(rig.Show());
        QTest::mouseClick(rig.Find<QPushButton>("Command1"), Qt::LeftButton);  // "Protocol Analyzer", beside the pages
        DataWatch* watch = rig.window->features().Find<ProtocolAnalyzer>()->Window();
        QVERIFY(watch);
        FrameTimes frames(*rig.host);
        QVERIFY(RunTicks(frames, 3));
        const qsizetype from = frames.at.size() - 1;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^history not saved to .* - not a regular file \\(a named pipe\\)$"));
        QVERIFY(!watch->SaveHistory(path));
        QVERIFY(RunTicks(frames, 5));
        QVERIFY2(frames.LongestGap(from) < kLongestGapMs, qPrintable(QString::number(frames.LongestGap(from))));
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.messages.boxes[0].title, QString("Could Not Save History"));
        QCOMPARE(rig.messages.boxes[0].text,
                 QString("The frame history could not be written to %1: not a regular file (a named pipe).").arg(path));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }
};

QTEST_MAIN(TestHostileFilesE2e)
#include "test_hostile_files_e2e.moc"
