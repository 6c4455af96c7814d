// The help viewer: one window for both help files, looked up beside the program;
// any failure gives the one message and no window.
#include <QtTest>

#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLabel>
#include <QTextBrowser>
#include <QTextDocument>

#include <sys/stat.h>

#include "help/help_viewer.h"
#include "support/recording_messages.h"

using namespace kvx;
using kvx::test::RecordingMessages;

namespace {

const QString kTitle = QStringLiteral("Could Not Open Help File");
const QString kText = QStringLiteral(
    "There was a problem opening the RTF help file. Please be sure it is in the same directory as your application.");

// The viewer is built from messages and window, so both are declared before it. Members are
// destroyed in reverse order, so the viewer goes before the two objects it was given. A new member
// that the viewer needs at construction must also stand above it.
struct Fixture {
    RecordingMessages messages;
    QWidget window;
    HelpViewer viewer{messages, &window};
    QTemporaryDir dir;

    Fixture() { viewer.SetDirectory(dir.path()); }
    // QVERIFY in a helper returns from the helper alone: the test is marked failed but its next
    // line still runs. The file is flushed and closed when f goes out of scope, so the whole
    // content is on disk before a Show reads it.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void WriteHelpFiles() {
        // The space after a control word belongs to the word, and the one after the bold group is
        // text, so this reads as "Tours how to build a tour".
        Write(QStringLiteral("Tour Help.RTF"), "{\\rtf1 {\\b Tours} how to build a tour\\par}");
        Write(QStringLiteral("Camera Help.RTF"), "{\\rtf1 {\\b Cameras} links and lists\\par}");
    }
    // The closing \par leaves an empty last paragraph, which shows up as a trailing line end;
    // trimming it lets tests compare bare text. Call this only after a Show has succeeded, since
    // there is no window to ask before that.
    QString Shown() const { return viewer.Window()->RichTextBox1()->toPlainText().trimmed(); }
};

}  // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT
private slots:
    void showsAFileWithItsCaption() {
        Fixture f;
        f.WriteHelpFiles();
        QVERIFY(f.viewer.Show(QStringLiteral("Camera Help.RTF"), QStringLiteral("Camera Control And Configuration")));
        HelpBox* box = f.viewer.Window();
        QVERIFY(box && box->isVisible());
        // Not modal, so the program's other windows still take input while help is open.
        QVERIFY(!box->isModal());
        QCOMPARE(box->objectName(), QStringLiteral("HelpBox"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Camera Control And Configuration"));
        QCOMPARE(f.Shown(), QStringLiteral("Cameras links and lists"));
        // The controls are found by object name, so RichTextBox1 and Command1 are part of what
        // these tests hold fixed: renaming one gives a null pointer here.
        QVERIFY(box->findChild<QTextBrowser*>(QStringLiteral("RichTextBox1"))->isReadOnly());
        QCOMPARE(box->findChild<QPushButton*>(QStringLiteral("Command1"))->text(), QStringLiteral("Close"));
        QVERIFY(f.messages.boxes.isEmpty());

        // The tour file after the camera file: the same window, new text and caption.
        QVERIFY(f.viewer.Show(QStringLiteral("Tour Help.RTF"), QStringLiteral("Tour Setup")));
        // Comparing pointers proves that the box was reused; an equal caption and text could also
        // come from a second window.
        QCOMPARE(f.viewer.Window(), box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("Tour Setup"));
        QCOMPARE(f.Shown(), QStringLiteral("Tours how to build a tour"));
    }

    void failures_data() {
        // Contents in angle brackets are not written as they stand: failures() turns each into a
        // pipe, a link or an oversized file.
        QTest::addColumn<QByteArray>("content");  // empty: no file at all
        QTest::addColumn<QString>("reason");       // as the log gives it; empty: the system's words
        QTest::newRow("missing") << QByteArray() << QString();
        QTest::newRow("not rich text") << QByteArray("Plain words, no RTF here.\n") << "not RTF";
        QTest::newRow("cut short") << QByteArray("{\\rtf1 {\\b Tours} how to") << "cut short";
        // 501 opening braces, the document's own included, meet 501 closing ones. The groups
        // balance, so depth is the one thing wrong and the reason can't be "cut short".
        QTest::newRow("nested too deep") << QByteArray("{\\rtf1 " + QByteArray(500, '{') + QByteArray(501, '}'))
                                         << "nested deeper than 64 groups";
        // Never opened, so nothing waits for a writer.
        QTest::newRow("named pipe") << QByteArray("<pipe>") << "not a regular file (a named pipe)";
        // The reason is the same as for the pipe itself: a link is judged by what it points to.
        QTest::newRow("link to a named pipe") << QByteArray("<link to a pipe>") << "not a regular file (a named pipe)";
        QTest::newRow("too large") << QByteArray("<too large>") << "larger than 16777216 bytes";
    }
    // A failure shows the message, opens no window and leaves an open one as it was;
    // the log says which file and why, which the message does not.
    void failures() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Fixture f;
        // The path is escaped because its dots would otherwise match any character. Both values go
        // into one arg call, which fills %1 and %2 in a single pass, so a percent sign in the
        // temporary path can't be taken for a placeholder. Without a given reason, ".+" still
        // demands that some words follow the colon.
        const QRegularExpression logged(
            QStringLiteral("^help file %1 not shown: %2$")
                .arg(QRegularExpression::escape(f.dir.filePath(QStringLiteral("Tour Help.RTF"))),
                     reason.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(reason)));
        // Each ignoreMessage covers one warning, and Qt Test fails a test whose expected message
        // never comes. There are two because Show fails twice below, so both failures must be
        // logged, the second as fully as the first.
        QTest::ignoreMessage(QtWarningMsg, logged);
        QTest::ignoreMessage(QtWarningMsg, logged);
        f.Write(QStringLiteral("Camera Help.RTF"), "{\\rtf1 camera\\par}");
        const QString tour = f.dir.filePath(QStringLiteral("Tour Help.RTF"));
        if (content == "<pipe>" || content == "<link to a pipe>") {
            // In the link row the pipe gets a name of its own and the tour file becomes a link to
            // it; in the plain row the tour file is the pipe.
            const QString pipe = content == "<pipe>" ? tour : f.dir.filePath(QStringLiteral("pipe"));
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            if (pipe != tour) QVERIFY(QFile::link(pipe, tour));
        } else if (content == "<too large>") {
            // One byte over the limit. Blanks alone are not RTF either, so the expected reason
            // also requires that the size be judged before the content.
            f.Write(QStringLiteral("Tour Help.RTF"), QByteArray(HelpViewer::kMaxFileBytes + 1, ' '));
        } else if (!content.isEmpty()) {
            f.Write(QStringLiteral("Tour Help.RTF"), content);
        }
        // First failure, with no window yet: none may be created, not even a hidden one.
        QVERIFY(!f.viewer.Show(QStringLiteral("Tour Help.RTF"), QStringLiteral("Tour Setup")));
        QVERIFY(!f.viewer.Window());
        QCOMPARE(f.messages.boxes.size(), 1);
        QCOMPARE(f.messages.boxes[0].title, kTitle);
        QCOMPARE(f.messages.boxes[0].text, kText);

        // Second failure, this time with a window that exists but was closed by its button. The
        // failed Show must neither bring it back nor touch its caption or text.
        QVERIFY(f.viewer.Show(QStringLiteral("Camera Help.RTF"), QStringLiteral("Camera Control And Configuration")));
        f.viewer.Window()->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QVERIFY(!f.viewer.Window()->isVisible());
        QVERIFY(!f.viewer.Show(QStringLiteral("Tour Help.RTF"), QStringLiteral("Tour Setup")));
        // One message for each failure; the successful Show in between added none.
        QCOMPARE(f.messages.boxes.size(), 2);
        QVERIFY(!f.viewer.Window()->isVisible());
        QCOMPARE(f.viewer.Window()->windowTitle(), QStringLiteral("Camera Control And Configuration"));
        QCOMPARE(f.Shown(), QStringLiteral("camera"));
    }

    // A document longer than the viewer lays out: its beginning is shown,
    // with the note above it; one that fits is shown whole, without it.
    void longDocumentsShownInPart_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("inPart");
        QTest::addColumn<QString>("begins");
        QTest::newRow("fits") << QByteArray("{\\rtf1 short\\par}") << false << "short";
        // A single long word counts as fitting. With the next row it places the character limit
        // between 100,000 and 300,000.
        QTest::newRow("a 100,000-character word") << QByteArray("{\\rtf1 " + QByteArray(100000, 'w') + "}") << false
                                                 << QString(100, 'w');
        QTest::newRow("too many characters") << QByteArray("{\\rtf1 " + QByteArray(300000, 'c') + "}") << true
                                             << QString(100, 'c');
        QByteArray paragraphs("{\\rtf1 ");
        // 10,000 paragraphs of one letter are far fewer characters than the word above that fits,
        // so the cut can come only from the number of paragraphs.
        for (int i = 0; i < 10000; ++i) paragraphs += "p\\par ";
        QTest::newRow("too many paragraphs") << QByteArray(paragraphs + "}") << true << "p\np\np";
        QByteArray runs("{\\rtf1 ");
        // 60,000 letters in one paragraph, again fewer than the word that fits, but the format
        // changes at each letter: here the number of formatted runs makes the cut.
        for (int i = 0; i < 30000; ++i) runs += "{\\b x}{\\i y}";
        QTest::newRow("too many formats") << QByteArray(runs + "}") << true << "xyxy";
    }
    void longDocumentsShownInPart() {
        QFETCH(QByteArray, content);
        QFETCH(bool, inPart);
        QFETCH(QString, begins);
        Fixture f;
        f.Write(QStringLiteral("Tour Help.RTF"), content);
        // Expected in the cut rows alone; in a row that fits, Qt Test would fail for the missing
        // warning.
        if (inPart) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("shown in part"));
        QVERIFY(f.viewer.Show(QStringLiteral("Tour Help.RTF"), QStringLiteral("Tour Setup")));
        HelpBox* box = f.viewer.Window();
        // isHidden asks about the note's own state, whereas isVisible would also depend on the
        // window around it.
        QCOMPARE(!box->PartNote()->isHidden(), inPart);
        QCOMPARE(box->PartNote()->text(),
                 QStringLiteral("This help file is too long to show in full: only its beginning is shown."));
        QVERIFY(f.Shown().startsWith(begins));
        const RtfBudget budget = HelpViewer::kShowBudget;
        QTextDocument* doc = box->RichTextBox1()->document();
        // characterCount includes one separator for each block, hence maxBlocks on top of the
        // characters. The last 1 is for the block that even an empty document has.
        QVERIFY(doc->characterCount() <= budget.maxCharacters + budget.maxBlocks + 1);
        QVERIFY(doc->blockCount() <= budget.maxBlocks + 1);
        // The next file that fits takes the note away.
        f.Write(QStringLiteral("Camera Help.RTF"), "{\\rtf1 camera\\par}");
        QVERIFY(f.viewer.Show(QStringLiteral("Camera Help.RTF"), QStringLiteral("Camera")));
        QVERIFY(box->PartNote()->isHidden());
    }

    void closeHidesAndKeepsTheContent() {
        Fixture f;
        f.WriteHelpFiles();
        QVERIFY(f.viewer.Show(QStringLiteral("Tour Help.RTF"), QStringLiteral("Tour Setup")));
        HelpBox* box = f.viewer.Window();
        // The button hides the box and keeps it, unlike closing by the frame, which
        // frameCloseDiscardsTheWindow covers.
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QVERIFY(!box->isVisible());
        QCOMPARE(f.viewer.Window(), box);
        QCOMPARE(f.Shown(), QStringLiteral("Tours how to build a tour"));
        QVERIFY(f.viewer.Show(QStringLiteral("Camera Help.RTF"), QStringLiteral("Camera Control And Configuration")));
        QCOMPARE(f.viewer.Window(), box);
        QVERIFY(box->isVisible());
        QCOMPARE(f.Shown(), QStringLiteral("Cameras links and lists"));
    }

    void frameCloseDiscardsTheWindow() {
        Fixture f;
        f.WriteHelpFiles();
        QVERIFY(f.viewer.Show(QStringLiteral("Tour Help.RTF"), QStringLiteral("Tour Setup")));
        // A QPointer turns null when its object is deleted; a plain pointer would be left dangling
        // and could not be checked.
        QPointer<HelpBox> first = f.viewer.Window();
        first->close();
        // The deletion may wait for the event loop, so this check keeps processing events until it
        // happens or the time runs out.
        QTRY_VERIFY(first.isNull());
        QVERIFY(!f.viewer.Window());
        QVERIFY(f.viewer.Show(QStringLiteral("Camera Help.RTF"), QStringLiteral("Camera Control And Configuration")));
        QVERIFY(f.viewer.Window() && f.viewer.Window()->isVisible());
    }

    // Without a folder set, the files beside the program are found whatever the
    // working directory; the build puts the real help files there.
    void realFilesBesideTheProgram_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::newRow("tour") << "Tour Help.RTF" << "Tour Setup";
        QTest::newRow("camera") << "Camera Help.RTF" << "Camera Control And Configuration";
    }
    void realFilesBesideTheProgram() {
        QFETCH(QString, file);
        QFETCH(QString, caption);
        // No data folder of the user's or the system's is looked in.
        QTemporaryDir data;
        const QByteArray oldHome = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
        // Neither folder exists yet, so the first lookup finds nothing there and has to go on to
        // the program's own folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.filePath("home")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(data.filePath("system")));
        // A guard rather than plain calls at the end, because a failing QVERIFY returns early and
        // the next row would inherit the changed variables.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", oldHome);
            qputenv("XDG_DATA_DIRS", oldDirs);
        });
        RecordingMessages messages;
        QWidget window;
        HelpViewer viewer(messages, &window);
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        // The result is kept and checked only after the working directory is back: a QVERIFY here
        // could return with the process still inside a folder about to be removed.
        const bool shown = viewer.Show(file, caption);
        QDir::setCurrent(before);
        QVERIFY(shown);
        QCOMPARE(viewer.PathOf(file), QDir(QCoreApplication::applicationDirPath()).filePath(file));
        QCOMPARE(viewer.Window()->windowTitle(), caption);
        // Each help file opens with a heading equal to its caption, which tells the two files
        // apart.
        QVERIFY(viewer.Window()->RichTextBox1()->toPlainText().startsWith(caption));

        // A copy in the user's data folder is the one shown.
        QVERIFY(QDir(data.path()).mkpath("home/kvx400"));
        QFile mine(data.filePath("home/kvx400/" + file));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("{\\rtf1 The user's own help\\par}");
        // Closed here because mine stays in scope during the next Show, which could otherwise miss
        // bytes still in the buffer.
        mine.close();
        // The same viewer finds the new copy, so the path must be looked up again at each Show and
        // not remembered from the first.
        QVERIFY(viewer.Show(file, caption));
        QCOMPARE(viewer.Window()->RichTextBox1()->toPlainText().trimmed(), QString("The user's own help"));
        QVERIFY(messages.boxes.isEmpty());
    }
};

QTEST_MAIN(TestHelpViewer)
#include "test_help_viewer.moc"
