// The protocol analyzer, the help viewer and the move monitor as the program
// builds them: found by their names in the main window, driven by replies
// injected on a fake port.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "analyzer/data_watch.h"
#include "analyzer/protocol_analyzer.h"
#include "help/help_viewer.h"
#include "support/fake_line_rig.h"

using namespace kvx;
using namespace kvx::test;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The window with its port open, the pages not yet enabled.
struct Fixture : FakeLineRig {
    Fixture() : FakeLineRig(FakeLine::PortOpen) {}
    QPushButton* AnalyzerButton() const {
        return Find<QWidget>("PanelAnalyzerSection")->findChild<QPushButton*>(QStringLiteral("Command1"));
    }
    DataWatch* Analyzer() { return window.features().Find<ProtocolAnalyzer>()->Window(); }
    // A status reply to a poll: the position, or (destination) the destination.
    void Status(float pan, float tilt, bool destination = false) {
        Tick();
        StatusReply(pan, tilt, destination ? 0x20 : 0);
    }
};

}  // namespace

class TestAuxWindows : public QObject {
    Q_OBJECT
private slots:
    void analyzerFollowsTheLink() {
        Fixture f;
        QPushButton* command1 = f.AnalyzerButton();
        QVERIFY(command1);
        QCOMPARE(command1->text(), QStringLiteral("Protocol Analyzer"));
        QCOMPARE(command1->toolTip(), QStringLiteral("Open The Protocol Analyzer Window"));
        QVERIFY(!f.Analyzer());
        f.Status(1.0f, 2.0f);
        QVERIFY(f.Analyzer());  // created, hidden, by the first line
        QVERIFY(!f.Analyzer()->isVisible());
        command1->click();
        QVERIFY(f.Analyzer()->isVisible());
        QVERIFY(f.window.isEnabled());  // modeless
        QCOMPARE(f.Analyzer()->findChild<QLineEdit*>("TXData")->text(), f.window.link().TXData());
        QCOMPARE(f.Analyzer()->findChild<QLineEdit*>("CapRXData")->text(), f.window.link().RXData());
        f.Status(3.0f, 4.0f);
        QTRY_COMPARE(f.Analyzer()->findChild<QLineEdit*>("RXData")->text(), f.window.link().RXData());
        QTRY_COMPARE(f.Analyzer()->History().rowCount(), 4);  // two polls, two replies
    }

    // Position replies never log a move; destination replies do, only while the
    // monitor is on, with the last position reported before them.
    void moveMonitorOnTheStatusReplies() {
        Fixture f;
        auto* list = f.Find<QListWidget>("MoveList");
        auto* but = f.Find<QPushButton>("MoveMonBut");
        QVERIFY(list && but);
        f.window.Tabs()->setEnabled(true);  // as once online
        QVERIFY(f.window.Tabs()->widget(8)->isAncestorOf(f.Find<QWidget>("MoveMonitorSection")));
        f.Status(10.0f, 5.0f, true);
        for (int i = 0; i < 4; ++i) f.Status(9.0f + float(i) * 0.3f, 5.0f);
        QCOMPARE(list->count(), 0);
        QTest::mouseClick(but, Qt::LeftButton);
        for (int i = 0; i < 4; ++i) f.Status(9.95f, 5.02f);
        QCOMPARE(list->count(), 0);
        f.Status(20.0f, -3.0f, true);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("   10.00    10.00     0.00      5.00     5.00     0.00"));
        f.Status(19.9f, -3.1f);
        f.Status(0.0f, 0.0f, true);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("   20.00    19.90     0.10     -3.00    -3.10     0.10"));
        QCOMPARE(f.Find<QLabel>("MoveCountLabel")->text(), QStringLiteral("2 Moves"));
        QCOMPARE(f.Find<QLabel>("Label6")->text(), QStringLiteral("0.10"));
        QCOMPARE(f.Find<QLabel>("Label1(25)")->text(), QStringLiteral("0.050"));
        QTest::mouseClick(but, Qt::LeftButton);
        f.Status(5.0f, 5.0f, true);
        QCOMPARE(list->count(), 2);
    }

    // The help viewer the composition root hands to the features: the files
    // beside the program, one window, a child of the main window.
    void helpViewerForTheFeatures() {
        Fixture f;
        HelpViewer& help = f.window.features().Help();
        QVERIFY(help.Show(QStringLiteral("Tour Help.RTF"), QStringLiteral("Tour Setup")));
        auto* box = help.Window();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("Tour Setup"));
        QVERIFY(box->RichTextBox1()->toPlainText().contains(QStringLiteral("Execute Tour")));
        QVERIFY(help.Show(QStringLiteral("Camera Help.RTF"), QStringLiteral("Camera Control And Configuration")));
        QCOMPARE(help.Window(), box);
        QVERIFY(box->RichTextBox1()->toPlainText().contains(QStringLiteral("Set Cam 1 CCL")));
        QVERIFY(!help.Show(QStringLiteral("No Such Help.RTF"), QStringLiteral("x")));
        QCOMPARE(box->windowTitle(), QStringLiteral("Camera Control And Configuration"));
        QCOMPARE(f.messages.boxes.size(), 1);
        QCOMPARE(f.messages.boxes[0].title, QStringLiteral("Could Not Open Help File"));
    }

    // The camera page's help button reaches the viewer through the composition root.
    void cameraHelpButton() {
        Fixture f;
        f.window.Tabs()->setEnabled(true);
        auto* button = f.Find<QPushButton>("SerHelpBut");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        HelpBox* box = f.window.features().Help().Window();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("Camera Control And Configuration"));
        QVERIFY(box->RichTextBox1()->toPlainText().startsWith(QStringLiteral("Camera Control And Configuration")));
        QVERIFY(f.messages.boxes.isEmpty());
    }

    // The secondary windows are windows of their own: their names (Label1..Label6,
    // Command1) do not mix with the main window's, and each names one control.
    void namesStayWithinTheirWindow() {
        Fixture f;
        f.Status(1.0f, 2.0f);
        f.AnalyzerButton()->click();
        QVERIFY(f.window.features().Help().Show(QStringLiteral("Tour Help.RTF"), QStringLiteral("Tour Setup")));
        const QList<QWidget*> windows{&f.window, f.Analyzer(), f.window.features().Help().Window()};
        for (QWidget* w : windows) {
            QVERIFY(w->isWindow());
            QHash<QString, int> count;
            for (const QObject* o : w->findChildren<QObject*>())
                if (!o->objectName().isEmpty() && !o->objectName().startsWith(QStringLiteral("qt_"))) ++count[o->objectName()];
            QStringList twice;
            for (auto it = count.cbegin(); it != count.cend(); ++it)
                if (it.value() > 1) twice << it.key();
            QVERIFY2(twice.isEmpty(), qPrintable(w->objectName() + ": " + twice.join(' ')));
        }
        QVERIFY(!f.window.findChild<DataWatch*>());
        QVERIFY(!f.window.findChild<HelpBox*>());
        QVERIFY(!f.Analyzer()->testAttribute(Qt::WA_QuitOnClose));  // never keeps the program alive
    }
};

QTEST_MAIN(TestAuxWindows)
#include "test_aux_windows.moc"
