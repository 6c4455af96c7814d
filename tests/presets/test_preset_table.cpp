// The "Presets" page on a fake port: replies fill and replace lines, the buttons
// send their frames for the selected line only, the reload and the clear hold
// the poll off and wait for each reply, and the tab-change handler.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include "presets/preset_table.h"
#include "ui/tab_change.h"
#include "presets_rig.h"
#include "support/ignored_reply.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Runs a task and records that it ended.
QCoro::Task<> Track(QCoro::Task<bool> task, bool* done) {
    co_await std::move(task);
    *done = true;
}

}  // namespace

class TestPresetTable : public QObject {
    Q_OBJECT
private slots:
    // During a reload the replies come in order and append; later single replies
    // replace their line in place and select it.
    void replyReplacesItsLineAndSelectsIt() {
        Presets w;
        QVERIFY(w.Show());
        w.Fill();
        QCOMPARE(w.List()->count(), 32);
        QCOMPARE(w.List()->currentRow(), 31);
        w.Reply("41 07 D2 04 00 0C FE FF 0A C8 00 FF");
        QCOMPARE(w.List()->count(), 32);
        QCOMPARE(w.List()->currentRow(), 7);
        QCOMPARE(w.List()->item(7)->text(), QString("   7    12.34    -5.00    10   200     0   255"));
        QCOMPARE(w.List()->item(6)->text(), PresetLine(*ParsePresetReply(Distinct(0x40, 6)), 0));
        QCOMPARE(w.List()->item(8)->text(), PresetLine(*ParsePresetReply(Distinct(0x40, 8)), 0));
        QCOMPARE(w.Led("PanPreLED"), double(12.34f));
        QCOMPARE(w.Led("TiltPreLED"), -5.0);
        QCOMPARE(w.Table().Tables().PresetZoom1[7], std::uint8_t(10));

        // A click on a line shows that preset; the lens bytes are not shown.
        QVERIFY(ClickRow(w.List(), 3));
        QCOMPARE(w.Led("PanPreLED"), double(3.01f));
        QCOMPARE(w.Led("TiltPreLED"), -1.5);
    }

    // Bad replies change nothing and send nothing.
    void badRepliesChangeNothing_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("11 bytes") << QByteArray("41 07 D2 04 00 0C FE FF 0A C8 00");
        QTest::newRow("preset 32") << QByteArray("40 20 D2 04 00 0C FE FF 0A C8 00 FF");
        QTest::newRow("preset 40") << QByteArray("40 28 D2 04 00 0C FE FF 0A C8 00 FF");
        QTest::newRow("preset 255") << QByteArray("42 FF D2 04 00 0C FE FF 0A C8 00 FF");
    }
    void badRepliesChangeNothing() {
        QFETCH(QByteArray, reply);
        Presets w;
        QVERIFY(w.Show());
        w.Fill();
        QVERIFY(ClickRow(w.List(), 4));
        const QStringList before = w.Lines();
        const PresetTables tables = w.Table().Tables();
        w.Sent();
        kvx::test::ExpectIgnoredReply(reply);
        w.Reply(reply.constData());
        QCOMPARE(w.Lines(), before);
        QCOMPARE(w.List()->currentRow(), 4);
        QCOMPARE(w.Led("PanPreLED"), double(4.01f));
        QCOMPARE(w.Table().Tables().PresetPan, tables.PresetPan);
        QCOMPARE(w.Table().Tables().PresetZoom1, tables.PresetZoom1);
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{kPoll});
    }

    // A reply for a number beyond the line count (a reload that lost replies)
    // fills the gap from the local copy, so line position = preset number.
    void replyBeyondTheLinesFillsTheGap() {
        Presets w;
        w.Fill();
        bool done = false;
        Track(w.Table().ReloadPresets(), &done);
        QTRY_VERIFY(w.link().BusyFlag());
        QCOMPARE(w.List()->count(), 0);
        for (int n = 0; n < 8; ++n) {
            w.Tick();
            w.Reply(Record(0x40, n, 0, 0));
        }
        QCOMPARE(w.List()->count(), 8);
        w.Tick();
        w.Reply(Record(0x40, 20, 2000, 200));  // the answer to request 8, damaged
        QCOMPARE(w.List()->count(), 21);
        QCOMPARE(w.List()->currentRow(), 20);
        QCOMPARE(w.List()->item(20)->text().left(22), QString("  20    20.00     2.00"));
        for (int i = 8; i < 20; ++i) QCOMPARE(w.List()->item(i)->text(), PresetLine(*ParsePresetReply(Distinct(0x40, i)), 0));
        QCOMPARE(w.List()->item(7)->text().left(22), QString("   7     0.00     0.00"));
        // The reload goes on; the next reply replaces its line in place.
        w.Tick();
        QCOMPARE(w.Sent().last(), QByteArray("40 09"));
        w.Reply(Record(0x40, 9, -900, 0));
        QCOMPARE(w.List()->count(), 21);
        QCOMPARE(w.List()->item(9)->text().left(22), QString("   9    -9.00     0.00"));
        QVERIFY(!done);
    }

    // The reload holds the poll off for its 32 requests and the slot after them,
    // waits for each reply (a lost one ends at its deadline), and selects
    // line 0 at the end.
    void reloadReadsEveryPreset() {
        Presets w;
        w.Fill();
        w.Sent();
        bool done = false;
        Track(w.Table().ReloadPresets(), &done);
        QTRY_VERIFY(w.link().BusyFlag());
        QCOMPARE(w.List()->count(), 0);
        for (int n = 0; n < kPresetCount; ++n) {
            w.Tick();
            QCOMPARE(w.Sent(), QList<QByteArray>{ToHex(Bytes{0x40, std::uint8_t(n)})});
            w.Tick();  // no reply yet: the tick passes without a poll
            QCOMPARE(w.Sent(), QList<QByteArray>{});
            if (n == 5) {
                // Lost, with a stray status reply in its place: the request ends
                // at its deadline, the next one is asked for, and its line stays out.
                w.Reply("31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
                QCOMPARE(w.link().WaitingFrames(), std::size_t(0));
                QTRY_COMPARE_WITH_TIMEOUT(w.link().WaitingFrames(), std::size_t(1), 3000);
            } else {
                w.Reply(Record(0x40, n, n == 6 ? 600 : 0, 0));
            }
        }
        QVERIFY(!done);
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{});
        QVERIFY(done);
        QVERIFY(!w.link().BusyFlag());
        QCOMPARE(w.List()->count(), 32);
        QCOMPARE(w.List()->currentRow(), 0);
        // Line 5 from the local copy, which still holds the earlier reply.
        QCOMPARE(w.List()->item(5)->text(), PresetLine(*ParsePresetReply(Distinct(0x40, 5)), 0));
        QCOMPARE(w.List()->item(6)->text().left(13), QString("   6     6.00"));
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{kPoll});
    }

    // The buttons act on the selected line; with none selected they send nothing.
    void buttonsSendForTheSelectedPreset() {
        Presets w;
        QVERIFY(w.Show());
        w.Fill();
        QVERIFY(ClickRow(w.List(), 3));
        w.Find<LedDisplay>("PanPreLED")->setValue(12.34);
        w.Find<LedDisplay>("TiltPreLED")->setValue(-5.0);
        w.Sent();

        w.Find<QPushButton>("SavePreBut")->click();
        w.Find<QPushButton>("SaveCurPreBut")->click();
        w.Find<QPushButton>("AddAuxBut")->click();
        QVERIFY(DoubleClickRow(w.List(), 3));
        for (int i = 0; i < 4; ++i) w.Tick();
        QCOMPARE(w.Sent(), (QList<QByteArray>{"41 03 D2 04 00 0C FE FF", "42 03", "43 03", "32 03"}));

        // Ctrl+click takes the selection off the line.
        QVERIFY(ClickRow(w.List(), 3, Qt::ControlModifier));
        QVERIFY(w.List()->selectedItems().isEmpty());
        w.Find<QPushButton>("SavePreBut")->click();
        w.Find<QPushButton>("SaveCurPreBut")->click();
        w.Find<QPushButton>("AddAuxBut")->click();
        QVERIFY(PressKey(w.List(), Qt::Key_Return));
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{kPoll});
    }

    void nothingSelectedInAnEmptyList() {
        Presets w;
        for (const char* b : {"SavePreBut", "SaveCurPreBut", "AddAuxBut"}) w.Find<QPushButton>(b)->click();
        w.Table().PresetListDoubleClick();
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{kPoll});
    }

    // The clear asks first; declined, nothing is sent.
    void clearAsksFirst() {
        Presets w;
        w.Fill();
        w.Sent();
        w.messages.answer = false;
        QTest::mouseClick(w.Find<QPushButton>("ClearPreBut"), Qt::LeftButton);
        QCOMPARE(w.messages.boxes.size(), 1);
        QCOMPARE(w.messages.boxes[0].title, QString("Clear All Presets"));
        QVERIFY(w.messages.boxes[0].question);
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{kPoll});
        QCOMPARE(w.List()->count(), 32);
    }

    // The clear waits up to 5 s for the unit (it takes about 3) with no poll
    // going out to a unit that cannot hear it, then for the next poll's reply
    // with the usual 250 ms, then reloads.
    void clearWaitsForTheUnitThenReloads() {
        Presets w;
        w.Fill();
        w.Sent();
        w.messages.answer = true;
        auto* clear = w.Find<QPushButton>("ClearPreBut");
        QCOMPARE(clear->text(), QString("Clear All Preset Entries To 0/0"));
        QCOMPARE(clear->toolTip(), QString("Zero All Preset List Entries (About 3 Seconds)"));
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(clear->text(), QString("Clearing And Reloading Presets"));
        QTRY_VERIFY(w.link().BusyFlag());
        QCOMPARE(w.link().Timer4().interval(), PresetTable::kClearReplyTimeoutMs);
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{"94"});
        QVERIFY(w.link().Timer4().isActive());
        // The unit is busy: no poll goes out meanwhile, and the wait goes on.
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{});
        QCOMPARE(w.link().Timer4().interval(), PresetTable::kClearReplyTimeoutMs);
        w.Reply("94");
        QCOMPARE(w.link().Timer4().interval(), Link::kReplyTimeoutMs);
        QCOMPARE(w.List()->count(), 32);
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{kPoll});
        w.Reply("31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        QTRY_VERIFY(w.link().BusyFlag());
        QCOMPARE(w.List()->count(), 0);
        QVERIFY(w.AnswerReload([](int n) { return Record(0x40, n, 0, 0); }));
        QCOMPARE(clear->text(), QString("Clear All Preset Entries To 0/0"));
        QCOMPARE(w.List()->count(), 32);
        for (const QString& line : w.Lines()) QCOMPARE(line.mid(4, 18), QString("     0.00     0.00"));
        QCOMPARE(w.List()->currentRow(), 0);
    }

    // A clear that outlasts its wait (5 s, real time): the unit's word is missing,
    // so a line that the reload could only fill from the old table is marked
    // unconfirmed rather than shown as the unit's.
    void clearWithoutAnswerMarksUnconfirmedLines() {
        Presets w;
        w.Fill();
        w.Sent();
        w.messages.answer = true;
        QTest::mouseClick(w.Find<QPushButton>("ClearPreBut"), Qt::LeftButton);
        QTRY_VERIFY(w.link().WaitingFrames() == 1);
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{"94"});
        // No answer: after the clear's deadline the next poll goes out.
        QTRY_VERIFY_WITH_TIMEOUT(!w.link().BusyFlag(), PresetTable::kClearReplyTimeoutMs + 2000);
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{kPoll});
        w.Reply("31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        QTRY_VERIFY(w.link().WaitingFrames() == 1);
        for (int n = 0; n < kPresetCount; ++n) {
            w.Tick();
            QCOMPARE(w.Sent(), QList<QByteArray>{ToHex(Bytes{0x40, std::uint8_t(n)})});
            if (n == 5) {
                QTRY_COMPARE_WITH_TIMEOUT(w.link().WaitingFrames(), std::size_t(1), 2000);  // lost
            } else {
                w.Reply(Record(0x40, n, 0, 0));
            }
        }
        w.Tick();
        QTRY_COMPARE(w.Find<QPushButton>("ClearPreBut")->text(), QString("Clear All Preset Entries To 0/0"));
        const QStringList lines = w.Lines();
        QCOMPARE(lines.size(), 32);
        for (int n = 0; n < kPresetCount; ++n)
            QCOMPARE(lines[n].endsWith("(unconfirmed)"), n == 5);
    }

    // One camera: the Z2/F2 headings go, and the lines end after F1.
    void oneCameraLayout() {
        Presets w;
        w.Reply("31 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00");
        QCOMPARE(w.shared().status.CameraConfig, std::uint8_t(1));
        emit w.window.Connection().oneCameraLayout();
        for (int i = 7; i <= 11; ++i) QVERIFY(!w.Find<QLabel>(QStringLiteral("Label2(%1)").arg(i))->isHidden());
        QVERIFY(w.Find<QLabel>("Label2(12)")->isHidden());
        QVERIFY(w.Find<QLabel>("Label2(13)")->isHidden());
        w.Reply("40 05 E2 04 00 1E FB FF 80 40 00 FF");
        QCOMPARE(w.List()->item(5)->text(), QString("   5    12.50   -12.50   128    64"));
        QCOMPARE(w.Table().LinesFromTables().at(5), w.List()->item(5)->text());
    }

    // Leaving "Jog" stops the pad; arriving there enables it in pan-and-tilt mode;
    // arriving on "Tours" hands over the preset lines.
    void tabChanges() {
        Presets w;
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto* tabs = w.Find<QTabWidget>("SSTab1");
        JogState& jog = w.window.features().Jog();
        auto* handler = w.window.features().Find<TabChangeHandler>();
        QSignalSpy tours(handler, &TabChangeHandler::toursTabSelected);
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(handler->PreviousTab(), 1);

        QVERIFY(ClickTab(tabs, 0));
        QVERIFY(jog.JogEnabled);
        QVERIFY(jog.PanJogSelected && jog.TiltJogSelected);
        QCOMPARE(w.Find<QLabel>("Label3")->text(), QString("Jog Pan And Tilt"));
        w.Fill();
        jog.JogBytes = {40, 50, 6, 7, 8, 9};

        QVERIFY(ClickTab(tabs, 3));
        QVERIFY(!jog.JogEnabled);
        // The rule zeroes the pan and tilt bytes; the lens pads, hidden with their
        // page, stop their own jogs as well.
        QCOMPARE(jog.JogBytes, (std::array<std::uint8_t, 6>{0, 0, 0, 0, 0, 0}));
        QCOMPARE(tours.size(), 1);
        const QStringList lines = tours[0][0].toStringList();
        QCOMPARE(lines.size(), 32);
        QCOMPARE(lines, w.Lines());

        jog.JogBytes = {40, 50, 6, 7, 8, 9};
        QVERIFY(ClickTab(tabs, 2));  // neither rule: nothing changes
        QCOMPARE(jog.JogBytes[0], std::uint8_t(40));
        QCOMPARE(tours.size(), 1);
    }
};

QTEST_MAIN(TestPresetTable)
#include "test_preset_table.moc"
