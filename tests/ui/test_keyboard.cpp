// The keyboard outside the tabs: focus starts on Start, Tab walks the column
// beside the tabs in reading order (the ID scroll bar included), the keys reach
// the menus and buttons without changing a caption, Ctrl+Q exits and Escape
// stops.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/fake_serial_port.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"

using namespace kvx;
using namespace kvx::test;

namespace {
struct Window {
    Window() : window(port, devices, messages, dir.filePath("KVX400.BIN")) {}
    template <typename T = QWidget>
    T* Find(const char* name) const {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    bool Show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    QTemporaryDir dir;
    FakeSerialPort port;
    DeviceMap devices;
    RecordingMessages messages;
    MainWindow window;
};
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
