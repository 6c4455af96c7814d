// The "Tours" page's gestures beyond the first click: a click on the tour
// already selected reads it again, and the keys that do what the lists'
// double-clicks do.
#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include "tours_rig.h"

using namespace kvx;
using namespace kvx::test;

class TestTourGestures : public QObject {
    Q_OBJECT
private slots:
    // A click on the tour already selected reads it again, so the list and the
    // count catch up with entries added meanwhile.
    void reclickingTheSelectedTourReloadsIt_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("click") << false;
        QTest::newRow("Space") << true;
    }
    void reclickingTheSelectedTourReloadsIt() {
        QFETCH(bool, keyboard);
        ToursRig r;
        r.LoadTour(1, {"01 01"});
        QVERIFY(r.Tick().startsWith("31 "));
        if (keyboard) {
            QVERIFY(PressKey(r.Radio("TourSel", 1), Qt::Key_Space));
        } else {
            QVERIFY(ClickOption(r.Radio("TourSel", 1)));
        }
        QCOMPARE(r.NextCommand(), QByteArray("56 01"));
        r.Reply("56 01 02");
        QCOMPARE(r.Tick(), QByteArray("51 01 00"));
        r.Reply("51 01 00 01 01");
        QCOMPARE(r.Tick(), QByteArray("51 01 01"));
        r.Reply("51 01 01 04 02");
        QCOMPARE(r.Lines().size(), 2);
        QCOMPARE(r.Find<QLabel>("Label23")->text(), QString("2"));
        QVERIFY(r.Tick().startsWith("31 "));
    }

    // Return, Insert and Delete do what the lists' double-clicks do.
    void keysDoWhatTheDoubleClicksDo_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("preset, Return") << "ScriptPreList" << int(Qt::Key_Return) << QByteArray("52 00 03 01");
        QTest::newRow("preset, keypad Enter") << "ScriptPreList" << int(Qt::Key_Enter) << QByteArray("52 00 03 01");
        QTest::newRow("preset, Insert") << "ScriptPreList" << int(Qt::Key_Insert) << QByteArray("52 00 03 01");
        QTest::newRow("entry, Delete") << "ScriptList" << int(Qt::Key_Delete) << QByteArray("54 00 01");
        QTest::newRow("entry, Return") << "ScriptList" << int(Qt::Key_Return) << QByteArray("54 00 01");
    }
    void keysDoWhatTheDoubleClicksDo() {
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(QByteArray, frame);
        ToursRig r;
        r.LoadTour(0, {"01 01", "02 02"});
        r.OfferPresets(4);
        QVERIFY(ClickRow(r.ScriptList(), 1));
        auto* view = r.Find<QListWidget>(list);
        if (list == "ScriptPreList") QVERIFY(ClickRow(view, 3));
        QVERIFY(PressKey(view, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
        QCOMPARE(r.NextCommand(), frame);
        QVERIFY(r.messages.boxes.isEmpty());
    }
};

QTEST_MAIN(TestTourGestures)
#include "test_tour_gestures.moc"
