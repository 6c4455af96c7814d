// The window on a 1024 x 600 screen (the offscreen platform told so by a screen
// configuration written before the application starts): it never opens larger
// than the available screen, Start and Exit stay in view, the column beside the tabs and every page
// scroll so each control can be reached, the Start button keeps its size, and
// the geometry is remembered between runs.
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "support/fake_line_rig.h"
#include "ui/link_pictures.h"
#include "ui/main_window.h"
#include "ui/window_fit.h"

using namespace kvx;
using namespace kvx::test;

namespace {
// The window as the program starts.
struct Window : FakeLineRig {
    Window() : FakeLineRig(FakeLine::AsStarted) {}
};

// The part of `w` that shows inside the window.
bool FullyShown(QWidget* w) { return w->visibleRegion().boundingRect().size() == w->size(); }
}  // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
private slots:
    void opensWithinTheAvailableScreen() {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        const QRect avail = w.window.screen()->availableGeometry();
        QCOMPARE(avail.size(), QSize(1024, 600));
        QVERIFY2(avail.contains(w.window.frameGeometry()),
                 qPrintable(QString("%1x%2 on %3x%4")
                                .arg(w.window.frameGeometry().width())
                                .arg(w.window.frameGeometry().height())
                                .arg(avail.width())
                                .arg(avail.height())));
    }

    void everyControlWithinReachOnA1024x600Window() {
        Window w;
        QVERIFY(w.window.minimumSizeHint().width() <= 1024);
        QVERIFY(w.window.minimumSizeHint().height() <= 600);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(w.window.width() > 1000 && w.window.height() > 580);
        for (const char* name : {"StartBut", "ExitBut"}) {
            auto* b = w.Find<QPushButton>(name);
            const QRect at(b->mapTo(&w.window, QPoint(0, 0)), b->size());
            QVERIFY2(w.window.rect().contains(at), name);
            QVERIFY2(FullyShown(b), name);
        }
        // The column beside the tabs never scrolls sideways, and each of its
        // controls can be brought fully into view.
        auto* side = w.Find<QScrollArea>("SidePanelScroll");
        QCOMPARE(side->horizontalScrollBar()->maximum(), 0);
        for (const char* name : {"CurrIDScroll", "PanGauge", "Z1LED"}) {
            auto* control = w.Find<QWidget>(name);
            QVERIFY2(control && side->widget()->isAncestorOf(control), name);
            side->ensureWidgetVisible(control, 0, 0);
            QVERIFY2(FullyShown(control), name);
        }
        auto* tabs = w.Find<QTabWidget>("SSTab1");
        for (int i = 0; i < tabs->count(); ++i) {
            auto* page = qobject_cast<QScrollArea*>(tabs->widget(i));
            QVERIFY2(page && page->widgetResizable(), qPrintable(tabs->tabText(i)));
        }
    }

    void startButtonKeepsItsSize() {
        Window w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto* start = w.Find<QPushButton>("StartBut");
        auto* exit = w.Find<QPushButton>("ExitBut");
        const QSize size = start->size();
        const QPoint exitAt = exit->pos();
        start->setText(QString());
        start->setIcon(LinkErrorIcon());
        QTRY_COMPARE(start->size(), size);
        QCOMPARE(exit->pos(), exitAt);
        start->setText(QStringLiteral("Start"));
        start->setIcon(LinkGoodIcon());
        QTRY_COMPARE(start->size(), size);
        QCOMPARE(start->minimumSize(), start->maximumSize());
    }

    void geometryRememberedBetweenRuns() {
        QTemporaryDir dir;
        QSettings store(dir.filePath("kvx400.conf"), QSettings::IniFormat);
        {
            Window first;
            first.window.SetGeometryStore(&store);
            first.window.resize(700, 450);
            first.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first.window));
            first.window.close();
        }
        QVERIFY(store.contains(QString::fromLatin1(kGeometryKey)));
        Window second;
        second.window.SetGeometryStore(&store);
        QCOMPARE(second.window.size(), QSize(700, 450));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    const QString path = config.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 600,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(path));
    QApplication app(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_window_fit.moc"
