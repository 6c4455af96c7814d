// The "Presets" page as the user chooses a line: the entry shows the line
// clicked or reached with the keys, so that a save carries it, and the
// preset is recalled by a double-click or Return.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "presets_rig.h"

using namespace kvx;
using namespace kvx::test;

class TestPresetGestures : public QObject {
    Q_OBJECT
private slots:
    // The entry shows the line the user chose, by the mouse or the keyboard, so
    // that a save carries that line's values. Line 2 is on show before.
    void choosingALineShowsItForTheSave_data() {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("click") << "click";
        QTest::newRow("arrow key") << "down";
        QTest::newRow("click again after an edit") << "edit, click";
    }
    void choosingALineShowsItForTheSave() {
        QFETCH(QString, gesture);
        Presets w;
        QVERIFY(w.Show());
        w.Limits();
        w.Fill();
        QVERIFY(ClickRow(w.List(), 2));
        QCOMPARE(w.Led("PanPreLED"), double(2.01f));
        if (gesture == "down") {
            QVERIFY(PressKey(w.List(), Qt::Key_Down));
        } else {
            QVERIFY(ClickRow(w.List(), 3));
        }
        QCOMPARE(w.Led("PanPreLED"), double(3.01f));
        QCOMPARE(w.Led("TiltPreLED"), -1.5);
        if (gesture == "edit, click") {
            auto* units = w.Find<QWidget>("PanPreBut(2)");
            QTest::mouseClick(units, Qt::LeftButton, {}, QPoint(units->width() / 2, 2));
            QCOMPARE(w.Led("PanPreLED"), double(3.01f) + 1.0);
            QVERIFY(ClickRow(w.List(), 3));
            QCOMPARE(w.Led("PanPreLED"), double(3.01f));
        }
        w.Sent();
        w.Find<QPushButton>("SavePreBut")->click();
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{"41 03 2D 01 00 6A FF FF"});  // 3.01, -1.50
    }

    // A preset is recalled by its double-click, or by Return on its line.
    void recallsTheChosenPreset_data() {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("double-click") << "double-click";
        QTest::newRow("Return") << "Return";
        QTest::newRow("keypad Enter") << "Enter";
    }
    void recallsTheChosenPreset() {
        QFETCH(QString, gesture);
        Presets w;
        QVERIFY(w.Show());
        w.Fill();
        QVERIFY(ClickRow(w.List(), 2));
        w.Sent();
        if (gesture == "double-click") {
            QVERIFY(DoubleClickRow(w.List(), 5));
        } else {
            QVERIFY(ClickRow(w.List(), 5));
            QVERIFY(PressKey(w.List(), gesture == "Return" ? Qt::Key_Return : Qt::Key_Enter,
                             gesture == "Return" ? Qt::NoModifier : Qt::KeypadModifier));
        }
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{"32 05"});
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{kPoll});
    }
};

QTEST_MAIN(TestPresetGestures)
#include "test_preset_gestures.moc"
