// Every page, and the column beside the pages, fits the window at its default
// size and at 1024 x 600: online with the virtual unit, each page brought up by
// its tab ("Factory" unlocked by typing the password), every named control
// lies whole within the page's visible area and within its parent, and no page
// needs a scroll bar. The controls that stop or reset the unit and Start and
// Exit stay in view whatever the column scrolls to. The one-camera model's
// layout is walked on the small screen too.
//
// The fonts are the test's own: fontconfig is pointed at a configuration that
// knows only the DejaVu faces (fonts-dejavu-core) and the application font is
// set, so the sizes measured here do not follow the fonts of the machine. The
// screen (1600 x 1000, 96 dpi) is the test's own too.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "fleet/factory_password.h"
#include "support/hand.h"
#include "support/window_rig.h"

using namespace kvx;
using namespace kvx::test;

namespace {

constexpr char kFontDir[] = "/usr/share/fonts/truetype/dejavu";

// The named controls that a window shows inside `root` (Qt's own parts are named qt_...).
QList<QWidget*> NamedShown(QWidget* root) {
    QList<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (!w->isVisibleTo(root->window()) || w->isWindow()) continue;
        out << w;
    }
    return out;
}

QString Rect(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Every named control within `area`'s visible part (its viewport) and within its
// parent; one line per control that is not.
QStringList CutControls(QScrollArea* area) {
    QStringList cut;
    QWidget* viewport = area->viewport();
    const QRect visible = viewport->rect();
    for (QWidget* w : NamedShown(area->widget())) {
        const QRect at(w->mapTo(viewport, QPoint(0, 0)), w->size());
        if (!visible.contains(at))
            cut << QStringLiteral("%1 at %2 outside the visible %3").arg(w->objectName(), Rect(at), Rect(visible));
        QWidget* parent = w->parentWidget();
        if (parent && parent != viewport && !parent->rect().contains(w->geometry()))
            cut << QStringLiteral("%1 at %2 outside its parent %3 (%4)")
                       .arg(w->objectName(), Rect(w->geometry()), parent->objectName(), Rect(parent->rect()));
    }
    return cut;
}

QString Scrolls(QScrollArea* area) {
    QStringList bars;
    if (area->horizontalScrollBar()->maximum() > 0)
        bars << QStringLiteral("scrolls sideways by %1").arg(area->horizontalScrollBar()->maximum());
    if (area->verticalScrollBar()->maximum() > 0)
        bars << QStringLiteral("scrolls up and down by %1").arg(area->verticalScrollBar()->maximum());
    return bars.join(QLatin1String(", "));
}

}  // namespace

class TestPageFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The configuration of main() took effect: the faces are the test's.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("monospace"))).family(), QStringLiteral("DejaVu Sans Mono"));
    }

    void everyPageFits_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("cameraConfig");  // 0: two cameras, 1: the one-camera model
        const struct {
            const char* name;
            QSize size;
        } sizes[] = {{"default", QSize(1180, 820)}, {"1024x600", QSize(1024, 600)}};
        const char* pages[] = {"Jog", "Move To", "Presets", "Tours", "Camera", "Video", "Setup", "Factory", "Move Mon"};
        for (const auto& s : sizes)
            for (int i = 0; i < 9; ++i)
                QTest::addRow("%s %s", s.name, pages[i]) << s.size << i << 0;
        // The one-camera layout hides controls; what stays must still fit where it is.
        for (int i : {0, 1, 3, 4, 5})
            QTest::addRow("1024x600 %s, one camera", pages[i]) << QSize(1024, 600) << i << 1;
    }
    void everyPageFits() {
        QFETCH(QSize, size);
        QFETCH(int, page);
        QFETCH(int, cameraConfig);
        sim::SimOptions options;
        options.cameraConfig = std::uint8_t(cameraConfig);
        WindowRig rig(options);
        rig.Main().resize(size);
        QVERIFY(rig.ShowActive());
        QCOMPARE(rig.Main().size(), size);
        QVERIFY(rig.GoOnline());
        // The model the unit reported is the layout shown (the second camera's column caption).
        QCOMPARE(rig.Find<QWidget>("Label1(9)")->isVisible(), cameraConfig == 0);
        QVERIFY(ClickTab(rig.Tabs(), page));
        if (page == 7) {
            QVERIFY(TypeKeys(rig.Find<QLineEdit>("PassText"), setup::FactoryPassword()));
            QVERIFY(PressKey(rig.Find<QLineEdit>("PassText"), Qt::Key_Return));
            QTRY_VERIFY_WITH_TIMEOUT(!rig.Find<QWidget>("PassFrame")->isVisible(), 2000);
        }
        auto* area = qobject_cast<QScrollArea*>(rig.Tabs()->currentWidget());
        QVERIFY(area);
        // Layouts settle in the events that follow a change of page.
        QTest::qWait(50);
        QCOMPARE(Scrolls(area), QString());
        const QStringList cut = CutControls(area);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("\n"))));
    }

    void columnAndCommandsFit_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default") << QSize(1180, 820);
        QTest::newRow("1024x600") << QSize(1024, 600);
    }
    void columnAndCommandsFit() {
        QFETCH(QSize, size);
        WindowRig rig;
        rig.Main().resize(size);
        QVERIFY(rig.ShowActive());
        QVERIFY(rig.GoOnline());
        QTest::qWait(50);
        auto* side = rig.Find<QScrollArea>("SidePanelScroll");
        QCOMPARE(Scrolls(side), QString());
        const QStringList cut = CutControls(side);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("\n"))));
        // Whatever the column shows, these are in the window, whole and uncovered.
        const QRect window = rig.Main().rect();
        for (const char* name : {"StopBut", "ResetBut", "Command1", "Command2", "StartBut", "ExitBut"}) {
            auto* w = rig.Find<QWidget>(name);
            QVERIFY2(w && w->isVisible(), name);
            QVERIFY2(!side->isAncestorOf(w), name);
            const QRect at(w->mapTo(&rig.Main(), QPoint(0, 0)), w->size());
            QVERIFY2(window.contains(at), qPrintable(QStringLiteral("%1 at %2").arg(name, Rect(at))));
            QCOMPARE(w->visibleRegion().boundingRect().size(), w->size());
        }
    }
};

int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <cachedir>%2</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>Sans Serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
)")
                   .arg(QLatin1String(kFontDir), dir.filePath(QStringLiteral("cache")))
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
    // A screen that holds the window at its default size.
    const QString screen = dir.filePath(QStringLiteral("screen.json"));
    QFile screenFile(screen);
    if (!screenFile.open(QIODevice::WriteOnly)) return 1;
    screenFile.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 1600, "height": 1000,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screenFile.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(screen));
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    TestPageFit test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_page_fit.moc"
