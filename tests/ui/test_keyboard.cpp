// The keyboard: focus starts on Start, Tab walks the page shown and then the
// column beside the tabs in reading order, reaching every control with a name
// and no empty stop; scroll bars take the arrow keys; the keys reach the menus
// and buttons without changing a caption, Ctrl+Q exits and Escape stops (once
// an entry being typed has been dropped).
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QButtonGroup>
#include <QTemporaryDir>
#include <QtTest>

#include "fleet/factory_password.h"
#include "support/fake_line_rig.h"
#include "support/hand.h"
#include "widgets/led_display.h"

using namespace kvx;
using namespace kvx::test;

namespace {
// The window as the program starts: no port open, the tabs disabled.
struct Window : FakeLineRig {
    Window() : FakeLineRig(FakeLine::AsStarted) {}
    bool Show() const { return ShowActive(); }
};

// The window online, as far as the pages go: the tabs enabled, the port open.
struct Pages : FakeLineRig {
    bool Show() const { return ShowActive(); }
    QWidget* Content(int page) const { return qobject_cast<QScrollArea*>(window.Tabs()->widget(page))->widget(); }
    // Tab from the tab bar once around: the controls met on the way back to it.
    QList<QWidget*> TabWalk() const {
        QTabBar* bar = window.Tabs()->tabBar();
        bar->setFocus(Qt::TabFocusReason);
        QList<QWidget*> met;
        for (int i = 0; i < 300 && QApplication::focusWidget(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == bar) break;
            met << now;
        }
        return met;
    }
};

QStringList Names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (QWidget* w : widgets) out << (w ? w->objectName() : QStringLiteral("<none>"));
    return out;
}

QString AccessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// A stop that holds controls rather than being one.
bool Container(QWidget* w) {
    if (qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QAbstractItemView*>(w)) return true;
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject || m == &QGroupBox::staticMetaObject ||
           m == &QLabel::staticMetaObject;
}
}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void focusStartsOnStart() {
        Window w;
        QVERIFY(w.Show());
        QTRY_COMPARE(QApplication::focusWidget(), w.Find("StartBut"));
    }

    void tabWalksTheColumnInReadingOrder() {
        Window w;
        QVERIFY(w.Show());
        auto* id = w.Find<QScrollBar>("CurrIDScroll");
        QTRY_VERIFY(id->focusPolicy() & Qt::TabFocus);
        id->setFocus(Qt::TabFocusReason);
        QStringList visited{QApplication::focusWidget()->objectName()};
        while (visited.size() < 12 && visited.last() != "ExitBut") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"CurrIDScroll", "StopBut", "ResetBut", "Command1", "Command2", "StartBut",
                                       "ExitBut"}));
        // The scroll bar takes the arrow keys once it has focus.
        id->setFocus(Qt::TabFocusReason);
        QTest::keyClick(id, Qt::Key_Right);
        QTest::keyClick(id, Qt::Key_Right);
        QTest::keyClick(id, Qt::Key_Left);
        QCOMPARE(id->value(), 1);
        QCOMPARE(w.window.link().UnitId(), std::uint8_t(1));
    }

    // Tab walks each page before the column beside the tabs: every control that
    // takes the focus is met, each with a name, no empty stop between, every
    // scroll bar among them, in reading order (the controls named stand in this
    // order among the rest).
    void tabWalksEveryPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<QByteArray>("reply");  // from the unit before the walk
        QTest::addColumn<QStringList>("order");
        QTest::newRow("Jog") << 0 << false << QByteArray()
                             << QStringList{"JogBox", "ZoomBox1", "FocusBox2", "PanSloCheck", "TiltSloCheck",
                                            "SetSLBut(0)", "SetSLBut(3)"};
        QTest::newRow("Move To") << 1 << false << QByteArray()
                                 << QStringList{"PanDesLED", "PanDesBut(4)", "PanDesBut(0)", "TiltDesLED",
                                                "TiltDesBut(0)", "HoldPanCheck", "AbsoBut", "HomeBut", "ZFScroll(0)",
                                                "ZFScroll(3)", "AbsoZFBut", "PanCorLED", "TiltCorLED", "AlignCenBut"};
        QTest::newRow("Presets") << 2 << false << QByteArray()
                                 << QStringList{"PresetList", "PanPreLED", "TiltPreLED", "SavePreBut", "ClearPreBut"};
        QTest::newRow("Tours") << 3 << false << QByteArray()
                               << QStringList{"TourSel(0)", "Option1(0)", "WaitScroll", "ScriptList", "ScriptPreList",
                                              "ClearScriptBut", "TourHelpBut"};
        QTest::newRow("Camera") << 4 << false << QByteArray() << QStringList{"BaudLabel1", "GetCamBut", "TXBox(0)", "SetLensBut"};
        QTest::newRow("Video") << 5 << false << QByteArray()
                               << QStringList{"VidOption(0)", "StoreInitBut", "LVidOption(0)", "AngDisCheck",
                                              "AngLineScroll", "NameSaveBut"};
        QTest::newRow("Setup") << 6 << false << QByteArray()
                               << QStringList{"PSafeScroll", "SetRateBut", "IDScroll", "TOScroll", "HeatOp(0)",
                                              "EncHomeBut"};
        QTest::newRow("Setup, heater mode 3") << 6 << false << QByteArray("97 03") << QStringList{"HeatOp(0)", "GetHeatBut"};
        QTest::newRow("Factory, locked") << 7 << false << QByteArray() << QStringList{"PassText", "PassEntBut"};
        QTest::newRow("Factory") << 7 << true << QByteArray() << QStringList{"RevCheck(0)", "SetRevBut", "InitEncBut"};
        QTest::newRow("Move Mon") << 8 << false << QByteArray() << QStringList{"MoveList", "MoveMonBut", "MoveClearBut"};
    }
    void tabWalksEveryPage() {
        QFETCH(int, page);
        QFETCH(bool, unlocked);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, order);
        Pages w;
        QVERIFY(w.Show());
        if (!reply.isEmpty()) {
            w.Reply(reply.constData());
            QCOMPARE(w.link().LastReplyCode(), Hex(reply.constData()).front());
        }
        QVERIFY(ClickTab(w.window.Tabs(), page));
        if (unlocked) {
            auto* password = w.Find<QLineEdit>(QStringLiteral("PassText"));
            QVERIFY(TypeKeys(password, setup::FactoryPassword()));
            QVERIFY(PressKey(password, Qt::Key_Return));
            QVERIFY(!password->isVisible());
        }
        const QList<QWidget*> met = w.TabWalk();
        const QStringList names = Names(met);
        for (QWidget* stop : met) {
            QVERIFY2(!AccessibleName(stop).isEmpty(), qPrintable(stop->objectName() + " has no name"));
            QVERIFY2(!Container(stop), qPrintable(QStringLiteral("an empty stop: %1").arg(stop->metaObject()->className())));
        }
        // The page first, then the column and Start and Exit.
        const qsizetype column = names.indexOf(QStringLiteral("CurrIDScroll"));
        QVERIFY(column > 0);
        QCOMPARE(names.mid(column).filter(QRegularExpression("^(CurrIDScroll|StartBut|ExitBut)$")),
                 (QStringList{"CurrIDScroll", "StartBut", "ExitBut"}));
        QWidget* content = w.Content(page);
        // The arrows that scroll the tabs when they do not fit come first.
        qsizetype first = 0;
        while (first < met.size() && w.window.Tabs()->tabBar()->isAncestorOf(met[first])) ++first;
        for (qsizetype i = first; i < column; ++i) QVERIFY2(content->isAncestorOf(met[i]), qPrintable(names[i]));
        // Every control of the page that Tab can give the focus to, scroll bars included.
        for (QWidget* c : content->findChildren<QWidget*>()) {
            const bool reachable = c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus);
            if (reachable) QVERIFY2(met.contains(c), qPrintable(c->objectName() + " is not reached"));
        }
        // Each group of options shown, by one of its options.
        for (QRadioButton* option : content->findChildren<QRadioButton*>()) {
            if (!option->isVisible()) continue;
            const auto same = [option](QWidget* candidate) {
                auto* other = qobject_cast<QRadioButton*>(candidate);
                return other && (option->group() ? other->group() == option->group()
                                                 : other->parentWidget() == option->parentWidget());
            };
            QVERIFY2(std::any_of(met.begin(), met.end(), same), qPrintable(option->objectName() + "'s group is not reached"));
        }
        for (QScrollBar* bar : content->findChildren<QScrollBar*>()) {
            QWidget* view = bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr;
            if (!bar->isVisible() || qobject_cast<QAbstractItemView*>(view)) continue;
            QVERIFY2(met.contains(bar), qPrintable(bar->objectName() + " takes no focus"));
        }
        qsizetype last = -1;
        for (const QString& name : order) {
            const qsizetype at = names.indexOf(name);
            QVERIFY2(at > last, qPrintable(QStringLiteral("%1 out of order in %2").arg(name, names.join(' '))));
            last = at;
        }
    }

    // A scroll bar with the focus moves with the arrow and page keys, and what
    // shows its value follows.
    void scrollBarsTakeTheKeys_data() {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Move To lens") << "ZFScroll(0)" << int(Qt::Key_Right) << 1 << "ZFLabel(0)" << "1";
        QTest::newRow("dwell, a page") << "WaitScroll" << int(Qt::Key_PageUp) << 11 << "Label2(22)" << "Dwell 11 Secs";
        QTest::newRow("dwell, down") << "WaitScroll" << int(Qt::Key_Left) << 0 << "Label2(22)" << "Dwell 0 Secs";
        QTest::newRow("time-out") << "TOScroll" << int(Qt::Key_Right) << 2 << "Label1(23)" << "2";
        QTest::newRow("angle line") << "AngLineScroll" << int(Qt::Key_Right) << 1 << "AngLineScrollValue" << "1";
    }
    void scrollBarsTakeTheKeys() {
        QFETCH(QString, bar);
        QFETCH(int, key);
        QFETCH(int, value);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        Pages w;
        QVERIFY(w.Show());
        auto* scroll = w.Find<QScrollBar>(bar);
        QVERIFY(ClickPageOf(scroll));
        QVERIFY(PressKey(scroll, Qt::Key(key)));
        QCOMPARE(scroll->value(), value);
        QCOMPARE(w.Find<QLabel>(label)->text(), shown);
    }

    // The keys page's ways between the pages: Ctrl+Tab and Ctrl+Shift+Tab from
    // any control of a page, Left and Right on the tabs.
    void keysBetweenThePages() {
        Pages w;
        QVERIFY(w.Show());
        QTabWidget* tabs = w.window.Tabs();
        auto* abso = w.Find<QPushButton>("AbsoBut");
        QVERIFY(ClickPageOf(abso));
        const int moveTo = tabs->currentIndex();
        QVERIFY(PressKey(abso, Qt::Key_Tab, Qt::ControlModifier));
        QCOMPARE(tabs->currentIndex(), moveTo + 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tabs->currentIndex(), moveTo);
        tabs->tabBar()->setFocus(Qt::TabFocusReason);  // as Tab reaches it; a click does not focus it
        QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), moveTo + 1);
        QTest::keyClick(tabs->tabBar(), Qt::Key_Left);
        QCOMPARE(tabs->currentIndex(), moveTo);
    }

    // Escape drops the digits being typed into an entry; only the next Escape
    // is Stop.
    void escapeDropsTheTypingFirst() {
        Pages w;
        QVERIFY(w.Show());
        QVERIFY(ClickTab(w.window.Tabs(), 1));
        auto* entry = w.Find<LedDisplay>(QStringLiteral("PanDesLED"));
        QSignalSpy stop(w.Find<QPushButton>(QStringLiteral("StopBut")), &QPushButton::clicked);
        QVERIFY(TypeKeys(entry, QStringLiteral("12")));
        QCOMPARE(entry->text(), QString("12"));
        QTest::keyClick(entry, Qt::Key_Escape);
        QCOMPARE(entry->text(), QString("0.00"));
        // A shortcut clicks its button a little later: none comes.
        QVERIFY(!stop.wait(300));
        QCOMPARE(int(w.link().JogControl() & 0x02), 0);
        QTest::keyClick(entry, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(stop.size(), 1, 2000);
        QCOMPARE(int(w.link().JogControl() & 0x02), 0x02);  // the stop request
    }

    void keysLeaveTheCaptionsAlone() {
        Window w;
        QCOMPARE(w.Find<QPushButton>("StartBut")->text(), QString("Start"));
        QCOMPARE(w.Find<QPushButton>("ExitBut")->text(), QString("Exit"));
        QCOMPARE(w.Find<QPushButton>("ResetBut")->text(), QString("Fault Reset"));
        QCOMPARE(w.Find<QMenu>("MenuPort")->title(), QString("Port"));
        QCOMPARE(w.Find<QMenu>("MenuBaud")->title(), QString("Baud"));
        QCOMPARE(w.Find<QPushButton>("StartBut")->shortcut(), QKeySequence("Alt+S"));
        QCOMPARE(w.Find<QPushButton>("ExitBut")->shortcut(), QKeySequence("Alt+X"));
        QCOMPARE(w.Find<QPushButton>("StopBut")->shortcut(), QKeySequence(Qt::Key_Escape));
    }

    void keysPressTheButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Alt+S Start") << "StartBut" << QKeySequence("Alt+S");
        QTest::newRow("Escape Stop") << "StopBut" << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Alt+R Fault Reset") << "ResetBut" << QKeySequence("Alt+R");
        QTest::newRow("Alt+O SL Override") << "Command2" << QKeySequence("Alt+O");
        QTest::newRow("Alt+A Protocol Analyzer") << "Command1" << QKeySequence("Alt+A");
        QTest::newRow("Ctrl+Q Exit") << "ExitBut" << QKeySequence("Ctrl+Q");
        QTest::newRow("Alt+X Exit") << "ExitBut" << QKeySequence("Alt+X");
    }
    void keysPressTheButtons() {
        QFETCH(QString, button);
        QFETCH(QKeySequence, key);
        Window w;
        QVERIFY(w.Show());
        auto* b = w.window.findChild<QPushButton*>(button);
        QSignalSpy clicked(b, &QPushButton::clicked);
        QTest::keySequence(&w.window, key);
        QTRY_COMPARE(clicked.size(), 1);
    }

    void escapeStopsAndCtrlQLeaves() {
        Window w;
        QVERIFY(w.Show());
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QTRY_COMPARE(int(w.window.link().JogControl() & 0x02), 0x02);  // the stop request
        QTest::keySequence(&w.window, QKeySequence("Ctrl+Q"));
        QTRY_VERIFY(!w.window.isVisible());
    }

    void altOpensTheMenus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Port") << "MenuPort" << QKeySequence("Alt+P");
        QTest::newRow("Baud") << "MenuBaud" << QKeySequence("Alt+B");
    }
    void altOpensTheMenus() {
        QFETCH(QString, menu);
        QFETCH(QKeySequence, key);
        Window w;
        QVERIFY(w.Show());
        QTest::keySequence(&w.window, key);
        auto* m = w.window.findChild<QMenu*>(menu);
        QTRY_VERIFY(m->isVisible());
        m->close();
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
