// The "Tours" page on a fake port: controls clicked by name, the frames they
// write tick by tick, and the replies fed back.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QtTest>

#include "tours_rig.h"
#include "support/ignored_reply.h"

using namespace kvx;
using namespace kvx::test;

namespace {
// What a running tour disables.
const char* const kEditing[] = {"ClearScriptBut", "ScriptList", "ScriptPreList", "TourSel(0)", "TourSel(1)", "TourSel(2)"};
}  // namespace

// Each test builds its own ToursRig, so no state passes from one to the next. Frames and replies
// are written as hex text: the first byte is the command code and, in the tour commands, the
// second is the tour counted from 0. Tick() gives what one tick writes, an empty array if nothing,
// while NextCommand() gives "none" when no command is waiting. A tick that starts with "31" is the
// ordinary poll, so seeing it shows that no load is under way.
class TestTours : public QObject {
    Q_OBJECT
private slots:
    void initialState() {
        ToursRig r;
        QVERIFY(r.exposed);
        QVERIFY(r.tours);
        // No option is checked although the button captions below already name Tour 1, so the
        // captions do not depend on a checked option.
        for (int i = 0; i < 3; ++i) QVERIFY(!r.Radio("TourSel", i)->isChecked());
        QVERIFY(r.Radio("CamSel", 0)->isChecked());
        QCOMPARE(r.Find<QScrollBar>("WaitScroll")->value(), 1);
        // A dwell of one second takes the singular "Sec"; 0 and 10 take "Secs", as
        // dwellCaptionFollowsTheScrollBar checks.
        QCOMPARE(r.Find<QLabel>("Label2(22)")->text(), QString("Dwell 1 Sec"));
        QCOMPARE(r.Button("ExecScriptBut")->text(), QString("Execute Tour 1"));
        QCOMPARE(r.Button("ClearScriptBut")->text(), QString("Clear Tour 1"));
        QCOMPARE(r.Find<QGroupBox>("TourSelFrame")->title(), QString("Select A Tour"));
        QCOMPARE(r.Find<QGroupBox>("VideoFrame")->title(), QString("Auto Switch Video Source"));
        QVERIFY(r.Button("StopBut"));
    }

    // The count, then one entry per tick with no poll between, each line from its reply.
    void loadReadsEveryEntry() {
        ToursRig r;
        // The first byte of an entry holds the preset, plus 0x40 for camera 1 or 0x80 for camera
        // 2; the second holds the dwell in seconds, plus 0x80 for blanking. So "83 0A" is preset 3
        // on camera 2 for 10 seconds without blanking, and "02 82" is preset 2 with no camera, 2
        // seconds, blanked.
        r.LoadTour(1, {"41 02", "02 82", "83 0A"});
        QCOMPARE(r.Lines(), (QStringList{" 0   Pre  1    2 Secs   1     N ", " 1   Pre  2    2 Secs   0     Y ",
                                         " 2   Pre  3   10 Secs   2     N "}));
        // CurrentTour() counts from 0 while the captions count from 1, so tour 1 here is "Tour 2"
        // on the buttons.
        QCOMPARE(r.tours->CurrentTour(), std::uint8_t(1));
        QCOMPARE(r.tours->TourCount(), std::uint8_t(3));
        QCOMPARE(r.Find<QLabel>("Label23")->text(), QString("3"));
        QCOMPARE(r.Button("ExecScriptBut")->text(), QString("Execute Tour 2"));
        QCOMPARE(r.Button("ClearScriptBut")->text(), QString("Clear Tour 2"));
        QVERIFY(r.Tick().startsWith("31 "));
        // A load leaves no row selected, which insertOrReplaceWithoutARow relies on to reach its
        // messages.
        QCOMPARE(SelectedRow(r.ScriptList()), -1);
    }

    // The reply to the poll of the tick before may arrive after the count request
    // went out: the load waits on for the count.
    void anEarlierPollReplyDoesNotAnswerTheCount() {
        ToursRig r;
        // Three lines are loaded first so that the single line at the end also proves that the
        // earlier tour's lines were dropped.
        r.LoadTour(0, {"01 01", "02 02", "03 03"});
        QVERIFY(ClickOption(r.Radio("TourSel", 1)));
        QCOMPARE(r.NextCommand(), QByteArray("56 01"));
        r.Reply("31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        // The empty tick is the point of the test: had the status reply been taken for the count,
        // this tick would already carry an entry request or a poll.
        QCOMPARE(r.Tick(), QByteArray());
        r.Reply("56 01 01");
        QCOMPARE(r.Tick(), QByteArray("51 01 00"));
        r.Reply("51 01 00 04 04");
        QVERIFY(r.Tick().startsWith("31 "));
        QCOMPARE(r.Lines().size(), 1);
    }

    void aCountOfZeroSendsNoEntryRequest() {
        ToursRig r;
        r.LoadTour(2, {});
        QVERIFY(r.Lines().isEmpty());
        QCOMPARE(r.Find<QLabel>("Label23")->text(), QString("0"));
        // The tick after the zero count is a poll again. A loop that asked for an entry before
        // looking at the count would send "51 02 00" here.
        QVERIFY(r.Tick().startsWith("31 "));
    }

    // A unit that stops answering ends the load at the entry's deadline, and the poll resumes.
    void aSilentUnitEndsTheLoad() {
        ToursRig r;
        QVERIFY(ClickOption(r.Radio("TourSel", 0)));
        QCOMPARE(r.NextCommand(), QByteArray("56 00"));
        // The count 0x40 is 64, far more than the test answers, so the load is sure to be waiting
        // for an entry when the replies stop.
        r.Reply("56 00 40");
        QCOMPARE(r.Tick(), QByteArray("51 00 00"));
        r.Reply("51 00 00 01 01");
        QCOMPARE(r.Tick(), QByteArray("51 00 01"));
        // The progress names the entry being asked for, counted from 1: the request for index 1
        // shows as "2 of 64".
        QCOMPARE(r.Find<QLabel>("TourLoadProgress")->text(), QString("Loading Tour 1: 2 of 64"));
        // A stray status reply does not end the wait; silence after it does.
        r.Reply("31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        // The busy flag must still be set here, otherwise the wait below would pass at once and
        // say nothing about the deadline.
        QVERIFY(r.window.link().BusyFlag());
        QTRY_VERIFY_WITH_TIMEOUT(!r.window.link().BusyFlag(), 3000);
        QCOMPARE(r.Find<QLabel>("TourLoadProgress")->text(), QString());
        QVERIFY(r.Tick().startsWith("31 "));
        // The entry that arrived before the silence stays in the list; giving up does not discard
        // what was read.
        QCOMPARE(r.Lines().size(), 1);
    }

    // Replies that arrive outside a load differ by code: 55 and 51 overwrite the row at their
    // index and select it, while 52 adds a line at the end and leaves the selection alone.
    void entryRepliesPlaceTheirLines() {
        ToursRig r;
        r.LoadTour(0, {"01 01", "02 02", "03 03"});
        r.Reply("55 00 02 05 05");  // the last row: replaced and selected
        QCOMPARE(r.Lines().size(), 3);
        QVERIFY(r.Lines()[2].startsWith(" 2   Pre  5    5"));
        QCOMPARE(SelectedRow(r.ScriptList()), 2);
        r.Reply("51 00 00 06 06");  // in place, selected
        QVERIFY(r.Lines()[0].startsWith(" 0   Pre  6    6"));
        QCOMPARE(SelectedRow(r.ScriptList()), 0);
        // An append does not look for a row with its index. The list already ends with index 2, so
        // two lines now show that index and the count goes from 3 to 4.
        r.Reply("52 00 02 07 07");  // the same index as the last row: a second line
        QCOMPARE(r.Lines().size(), 4);
        QVERIFY(r.Lines()[3].startsWith(" 2   Pre  7    7"));
        QCOMPARE(SelectedRow(r.ScriptList()), 0);
        // In an append reply the index FF means that nothing was stored. The tour byte is still
        // used, so the current tour moves from 0 to 1 while the four lines stay.
        r.Reply("52 01 FF 07 07");  // a full tour: nothing, but the tour is taken
        QCOMPARE(r.Lines().size(), 4);
        QCOMPARE(r.tours->CurrentTour(), std::uint8_t(1));
    }

    // Replies that name no tour of the unit, or are too short to read, change nothing.
    void repliesThatChangeNothing_data() {
        QTest::addColumn<QByteArray>("reply");
        // Tour bytes count from 0 and the page has tours 0 to 2, so byte 05 is tour 6. The rows
        // for tours 4 and 8 go past the end in the same way, and the short rows stop before a byte
        // their code needs.
        QTest::newRow("clear of tour 6") << QByteArray("50 05");
        QTest::newRow("short entry") << QByteArray("51 00 01");
        QTest::newRow("entry of tour 4") << QByteArray("51 03 00 01 01");
        QTest::newRow("short count") << QByteArray("56 00");
        QTest::newRow("count of tour 8") << QByteArray("56 07 09");
        QTest::newRow("execute of tour 4") << QByteArray("37 03");
        QTest::newRow("short execute") << QByteArray("37");
        QTest::newRow("short clear") << QByteArray("50");
    }
    // Tour 1, row 1 and two entries are set up beforehand because they differ from what a reset
    // would leave, so an unwanted clear, reload or change of tour shows up in at least one
    // comparison.
    void repliesThatChangeNothing() {
        QFETCH(QByteArray, reply);
        ToursRig r;
        r.LoadTour(1, {"01 01", "02 02"});
        QVERIFY(ClickRow(r.ScriptList(), 1));
        const QStringList lines = r.Lines();
        kvx::test::ExpectIgnoredReply(reply);
        r.Reply(reply.constData());
        QCOMPARE(r.Lines(), lines);
        QCOMPARE(SelectedRow(r.ScriptList()), 1);
        QCOMPARE(r.tours->CurrentTour(), std::uint8_t(1));
        QCOMPARE(r.tours->TourCount(), std::uint8_t(2));
        QVERIFY(r.Radio("TourSel", 1)->isChecked());
        QVERIFY(!r.tours->TourRunning());
        QCOMPARE(r.Find<QLabel>("Label23")->text(), QString("2"));
        // A poll here proves that the reply did not start a load, which would have sent a count
        // request first.
        QVERIFY(r.Tick().startsWith("31 "));
        QVERIFY(r.messages.boxes.isEmpty());
    }

    // The choices on the page make the entry's two bytes.
    void addingAPresetSendsItsEntry_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("camera");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<int>("dwell");
        QTest::addColumn<int>("tourRow");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("append camera 1") << 0 << 1 << false << 1 << -1 << QByteArray("52 00 45 01");
        // Traced: preset 5 with camera 2 is 05 + 80 = 85, and 10 seconds with blanking is 0A + 80
        // = 8A.
        QTest::newRow("append camera 2, blank") << 0 << 2 << true << 10 << -1 << QByteArray("52 00 85 8A");
        // Replace and insert carry the tour row between the tour and the entry, here 01; append
        // has no such byte, as the unit gives the index in its reply.
        QTest::newRow("replace row 1") << 2 << 0 << true << 10 << 1 << QByteArray("55 00 01 05 8A");
        QTest::newRow("insert at row 0") << 1 << 0 << false << 0 << 0 << QByteArray("53 00 00 05 00");
    }
    void addingAPresetSendsItsEntry() {
        QFETCH(int, mode);
        QFETCH(int, camera);
        QFETCH(bool, blank);
        QFETCH(int, dwell);
        QFETCH(int, tourRow);
        QFETCH(QByteArray, frame);
        ToursRig r;
        r.LoadTour(0, {"01 01", "02 02"});
        r.OfferPresets(8);
        QVERIFY(ClickOption(r.Radio("Option1", mode)));
        QVERIFY(ClickOption(r.Radio("CamSel", camera)));
        if (blank) QVERIFY(ClickOption(r.Find<QCheckBox>("VBlankCheck")));
        // The ticked state is kept as 255, not 1, yet it adds just 0x80 to the dwell byte of the
        // frame.
        QCOMPARE(r.tours->BlankBetweenMoves(), std::uint8_t(blank ? 255 : 0));
        r.Find<QScrollBar>("WaitScroll")->setValue(dwell);
        if (tourRow >= 0) QVERIFY(ClickRow(r.ScriptList(), tourRow));
        // The double-click is what sends the frame, so mode, camera, blanking, dwell and tour row
        // all have to be set before it. Row 5 of the offered presets is the 05 found in each
        // expected entry.
        QVERIFY(DoubleClickRow(r.ScriptPreList(), 5));
        QCOMPARE(r.NextCommand(), frame);
        QVERIFY(r.messages.boxes.isEmpty());
    }

    // Insert waits for its reply, then reads the tour again; so does delete.
    void insertAndDeleteReload_data() {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QByteArray>("frame");
        // Inserting preset 3 before row 1 with the starting dwell of 1 second and no camera gives
        // the entry 03 01. Delete needs no entry, just tour and row.
        QTest::newRow("insert") << true << QByteArray("53 00 01 03 01");
        QTest::newRow("delete") << false << QByteArray("54 00 01");
    }
    void insertAndDeleteReload() {
        QFETCH(bool, insert);
        QFETCH(QByteArray, frame);
        ToursRig r;
        r.LoadTour(0, {"01 01", "02 02"});
        r.OfferPresets(4);
        // Insert mode is chosen for the delete case too, which shows that a double-click in the
        // tour list deletes whatever the mode is.
        QVERIFY(ClickOption(r.Radio("Option1", 1)));
        QVERIFY(ClickRow(r.ScriptList(), 1));
        if (insert) {
            QVERIFY(DoubleClickRow(r.ScriptPreList(), 3));
        } else {
            QVERIFY(DoubleClickRow(r.ScriptList(), 1));
        }
        QCOMPARE(r.NextCommand(), frame);
        // No poll and no reload until the reply has come.
        QCOMPARE(r.Tick(), QByteArray());
        // The command's own bytes are fed back as its reply, and that is what releases the reload.
        r.Reply(frame.constData());
        QCOMPARE(r.Tick(), QByteArray("56 00"));
        // The old lines are gone as soon as the count is requested, before its reply, so no row
        // with an outdated index can be picked during the reload.
        QVERIFY(r.Lines().isEmpty());
    }

    void insertOrReplaceWithoutARow_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("insert") << 1 << "Could Not Insert Into Tour"
                                << "You must select a position in the tour list to insert.";
        QTest::newRow("replace") << 2 << "Could Not Replace In The Tour"
                                 << "You must select a position in the tour list to replace.";
    }
    void insertOrReplaceWithoutARow() {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ToursRig r;
        r.LoadTour(0, {"01 01", "02 02"});  // rows, none selected
        r.OfferPresets(4);
        QVERIFY(ClickOption(r.Radio("Option1", mode)));
        QVERIFY(DoubleClickRow(r.ScriptPreList(), 2));
        QCOMPARE(r.messages.boxes.size(), 1);
        QCOMPARE(r.messages.boxes[0].title, title);
        QCOMPARE(r.messages.boxes[0].text, text);
        // Once the message has been shown nothing may be sent: without a row there is no index to
        // put in the frame.
        QCOMPARE(r.NextCommand(), QByteArray("none"));
    }

    // Selecting the "Tours" page offers PresetList's lines, with line 0 and "Append" selected.
    void enteringThePage() {
        ToursRig r;
        // PresetList is filled first by three preset replies, since its lines are the ones handed
        // to the "Tours" page when that page is entered.
        QVERIFY(ClickTab(r.window.Tabs(), 0));
        r.Reply("40 00 00 00 00 00 00 00 00 00 00 00");
        r.Reply("40 01 E2 04 00 1E FB FF 80 40 00 FF");
        r.Reply("40 02 10 27 00 F0 D8 FF 01 02 03 04");
        auto* presetList = r.Find<QListWidget>("PresetList");
        QVERIFY(presetList);
        QCOMPARE(presetList->count(), 3);
        QVERIFY(ClickTab(r.window.Tabs(), 3));
        // "Replace" is chosen on purpose, so that the return to "Append" below is a visible change
        // and not just the starting state.
        QVERIFY(ClickOption(r.Radio("Option1", 2)));
        // The presets are offered on a change of tab, so the test has to leave the page and come
        // back; the second entry must also replace the three lines, not add three more.
        QVERIFY(ClickTab(r.window.Tabs(), 2));
        QVERIFY(ClickTab(r.window.Tabs(), 3));
        QCOMPARE(r.ScriptPreList()->count(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(r.ScriptPreList()->item(i)->text(), presetList->item(i)->text());
        QCOMPARE(SelectedRow(r.ScriptPreList()), 0);
        QVERIFY(r.Radio("Option1", 0)->isChecked());
        QVERIFY(!r.Radio("Option1", 1)->isChecked());
        QVERIFY(!r.Radio("Option1", 2)->isChecked());
        r.tours->EnterToursPage({});
        QCOMPARE(r.ScriptPreList()->count(), 0);
    }

    void buttonsSendForTheCurrentTour() {
        ToursRig r;
        r.LoadTour(2, {});
        r.Button("ClearScriptBut")->click();
        QCOMPARE(r.NextCommand(), QByteArray("50 02"));
        // Command3 sends the same count request as a click on a tour's option. It gets no reply
        // here, and the execute command below still goes out next.
        r.Button("Command3")->click();
        QCOMPARE(r.NextCommand(), QByteArray("56 02"));
        r.Button("ExecScriptBut")->click();
        QCOMPARE(r.NextCommand(), QByteArray("37 02"));
    }

    // "Tour Help" shows the tour help file in the help window, captioned "Tour Setup";
    // without the file, the one message and no window.
    void tourHelp() {
        ToursRig r;
        QTemporaryDir help;
        // The directory starts out empty, so the first click finds no help file. The file is then
        // written to the same directory, and the second click must find it without the directory
        // being set again.
        r.window.features().Help().SetDirectory(help.path());
        r.Button("TourHelpBut")->click();
        QCOMPARE(r.messages.boxes.size(), 1);
        QCOMPARE(r.messages.boxes[0].title, QString("Could Not Open Help File"));
        // Either state is accepted, a window not yet created or one that exists but is hidden; the
        // pointer is tested first so that it is not followed when null.
        QVERIFY(!r.window.features().Help().Window() || !r.window.features().Help().Window()->isVisible());

        QFile file(help.filePath("Tour Help.RTF"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 Select a tour, then add presets to it.\\par}");
        file.close();
        r.Button("TourHelpBut")->click();
        HelpBox* box = r.window.features().Help().Window();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowTitle(), QString("Tour Setup"));
        QVERIFY(box->RichTextBox1()->toPlainText().contains("Select a tour, then add presets to it."));
        // Still the one message from the first click: opening the help successfully adds none.
        QCOMPARE(r.messages.boxes.size(), 1);
    }

    // A clear reply selects its tour, which reads the now empty tour again.
    void clearReplySelectsItsTour() {
        ToursRig r;
        r.LoadTour(0, {"01 01"});
        r.Reply("50 02");
        // The reply names a tour other than the one loaded, so the option has to follow it from 0
        // to 2, and that change triggers the count request checked below.
        QVERIFY(r.Radio("TourSel", 2)->isChecked());
        QVERIFY(r.Lines().isEmpty());
        QCOMPARE(r.NextCommand(), QByteArray("56 02"));
        r.Reply("56 02 00");
        // Its own tour again: the selection stands, nothing is read.
        r.Reply("50 02");
        // A clear reply for the tour already selected reads nothing, unlike a user's click on that
        // option, which loads the tour again.
        QCOMPARE(r.NextCommand(), QByteArray("none"));
    }

    void executeRunsUntilStop() {
        ToursRig r;
        r.LoadTour(1, {"01 01", "02 02"});
        // It is the unit's reply that starts the running state, not the click on the button, so
        // the test can feed it directly.
        r.Reply("37 01");
        QVERIFY(r.tours->TourRunning());
        QCOMPARE(r.Button("ExecScriptBut")->text(), QString("Executing Tour 2"));
        for (const char* name : kEditing) QVERIFY2(!r.Find<QWidget>(QLatin1String(name))->isEnabled(), name);
        // These stay usable during a run; the loop guards against a change that disables the whole
        // page instead of the controls in kEditing.
        for (const char* name : {"ExecScriptBut", "Command3", "Option1(0)", "Option1(1)", "Option1(2)", "WaitScroll",
                                 "CamSel(0)", "CamSel(1)", "CamSel(2)", "VBlankCheck"})
            QVERIFY2(r.Find<QWidget>(QLatin1String(name))->isEnabled(), name);

        // Stop ends the running state at once, without waiting for a reply. Bit 0x02 in JogControl
        // is the request to the unit, and the next poll carries it, as stopWhileIdle shows.
        r.Button("StopBut")->click();
        QVERIFY(!r.tours->TourRunning());
        QCOMPARE(r.window.link().JogControl() & 0x02, 0x02);
        QCOMPARE(r.Button("ExecScriptBut")->text(), QString("Execute Tour 2"));
        for (const char* name : kEditing) QVERIFY2(r.Find<QWidget>(QLatin1String(name))->isEnabled(), name);
        QCOMPARE(SelectedRow(r.ScriptList()), 0);
    }

    void stopWhileIdle() {
        ToursRig r;
        r.LoadTour(0, {"01 01", "02 02"});
        // Row 1 is selected so that the move to row 0 made by Stop can be seen.
        QVERIFY(ClickRow(r.ScriptList(), 1));
        r.Button("StopBut")->click();
        QCOMPARE(r.window.link().JogControl() & 0x02, 0x02);
        QCOMPARE(SelectedRow(r.ScriptList()), 0);
        QCOMPARE(r.Button("ExecScriptBut")->text(), QString("Execute Tour 1"));
        QVERIFY(r.Tick().startsWith("31 02"));  // the stop request rides on the next poll
    }

    // A status reply lighting a limit or fault ends a running tour; the moving bits do not.
    void aLimitOrFaultEndsTheRun_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("ends");
        // The moving bits sit in the byte at offset 9, counting the code as 0. The limits and
        // faults below are in the bytes at offsets 7 and 8, and some of those rows also carry 0x40
        // at offset 9, so the two groups have to be told apart by byte.
        QTest::newRow("moving CW") << QByteArray("31 00 00 00 00 00 00 00 00 48 00 00 00 00 00 00") << false;
        QTest::newRow("CW soft limit") << QByteArray("31 00 00 00 00 00 00 80 00 00 00 00 00 00 00 00") << true;
        // This row comes as a 32 reply, with the fault bit 0x04 at the same offset 7 as the limit
        // in the 31 reply above, so both status codes must be able to end a run.
        QTest::newRow("pan direction fault") << QByteArray("32 00 00 00 00 00 00 04 00 40 00 00 00 00") << true;
        QTest::newRow("tilt time-out") << QByteArray("31 00 00 00 00 00 00 00 08 40 00 00 00 00 00 00") << true;
        QTest::newRow("Down hard limit") << QByteArray("31 00 00 00 00 00 00 00 10 40 00 00 00 00 00 00") << true;
    }
    void aLimitOrFaultEndsTheRun() {
        QFETCH(QByteArray, status);
        QFETCH(bool, ends);
        ToursRig r;
        r.LoadTour(0, {"01 01"});
        // The run has to be started first: the status is judged by whether it ends a running tour.
        r.Reply("37 00");
        r.Reply(status.constData());
        QCOMPARE(r.tours->TourRunning(), !ends);
        // One flag drives all four comparisons: when the run ends, the list is enabled, the stop
        // bit is set and the caption goes back; otherwise none of these may happen.
        QCOMPARE(r.ScriptList()->isEnabled(), ends);
        QCOMPARE((r.window.link().JogControl() & 0x02) != 0, ends);  // the end also asks the unit to stop
        QCOMPARE(r.Button("ExecScriptBut")->text(), ends ? QString("Execute Tour 1") : QString("Executing Tour 1"));
    }

    // An empty tour: the message, and the page keeps working with its tour.
    void executingAnEmptyTour() {
        ToursRig r;
        r.LoadTour(2, {});
        // FF stands where the tour number would be and means that there was nothing to run. It
        // must not be stored as the current tour, which the last command, still "37 02", confirms.
        r.Reply("37 FF");
        QCOMPARE(r.messages.boxes.size(), 1);
        QCOMPARE(r.messages.boxes[0].title, QString("Execute Tour"));
        QCOMPARE(r.messages.boxes[0].text, QString("The tour is empty."));
        QVERIFY(!r.tours->TourRunning());
        QCOMPARE(r.Button("ExecScriptBut")->text(), QString("Execute Tour 3"));
        r.Button("ExecScriptBut")->click();
        QCOMPARE(r.NextCommand(), QByteArray("37 02"));
    }

    // Each heading stands over its field of the list's lines: a left-aligned one
    // starts where its field starts, a right-aligned one ends where its field
    // ends, measured on the list's own text (fields of 6 to 9 characters, so
    // rounding a character's width would drift by a column's end).
    void headingsStandOverTheirFields_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("right");
        // from and to are character columns, with to one past the field's last column. In " 0
        // Pre  1    2 Secs   1     N " the preset field is "Pre  1  ", columns 5 to 12, hence 5
        // and 13.
        const struct {
            const char* list;
            const char* heading;
            int from, to;
            bool right;
        } rows[] = {{"ScriptList", "Step", 0, 5, false},     {"ScriptList", "Preset", 5, 13, false},
                    {"ScriptList", "Dwell", 13, 22, false},  {"ScriptList", "Cam", 22, 29, false},
                    {"ScriptList", "Blank", 29, 35, false},  {"ScriptPreList", "Preset", 0, 6, false},
                    {"ScriptPreList", "Pan", 6, 13, true},   {"ScriptPreList", "Tilt", 13, 22, true},
                    {"ScriptPreList", "Z1", 22, 28, true},   {"ScriptPreList", "F1", 28, 34, true},
                    {"ScriptPreList", "Z2", 34, 40, true},   {"ScriptPreList", "F2", 40, 46, true}};
        // The row's name includes the list because "Preset" heads a column in both lists.
        for (const auto& r : rows)
            QTest::addRow("%s %s", r.list, r.heading) << r.list << r.heading << r.from << r.to << r.right;
    }
    void headingsStandOverTheirFields() {
        QFETCH(QString, list);
        QFETCH(QString, heading);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, right);
        ToursRig r;
        QVERIFY(r.exposed);
        auto* view = r.Find<QListWidget>(list);
        QWidget* box = view->parentWidget();
        QLabel* label = nullptr;
        // Headings are found by their text among the labels of the list's parent; the visibility
        // test skips a hidden label with the same text.
        for (auto* l : box->findChildren<QLabel*>())
            if (l->text() == heading && l->isVisible()) label = l;
        QVERIFY(label);
        QCOMPARE(label->font(), view->font());
        const QFontMetrics metrics(view->font());
        // Item text does not start at the viewport's edge: Qt's item views indent it by the
        // style's focus frame margin plus one pixel. Without this offset each comparison would be
        // out by that amount.
        const int textLeft = view->viewport()->mapTo(box, QPoint(0, 0)).x() +
                             view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // A run of as many zeros as there are columns is measured in one go, so fractional
        // character widths add up as they do in a real line. This stands for any text only while
        // the list's font has a fixed pitch.
        const auto x = [&](int column) { return textLeft + metrics.horizontalAdvance(QString(column, u'0')); };
        if (right) {
            QVERIFY(label->alignment() & Qt::AlignRight);
            // One pixel of tolerance absorbs rounding to whole pixels, but not an offset that
            // grows from column to column.
            QVERIFY2(std::abs(label->mapTo(box, QPoint(label->width(), 0)).x() - x(to)) <= 1,
                     qPrintable(QStringLiteral("ends at %1, its field at %2")
                                    .arg(label->mapTo(box, QPoint(label->width(), 0)).x())
                                    .arg(x(to))));
        } else {
            QVERIFY(label->alignment() & Qt::AlignLeft);
            QVERIFY2(std::abs(label->mapTo(box, QPoint(0, 0)).x() - x(from)) <= 1,
                     qPrintable(QStringLiteral("starts at %1, its field at %2")
                                    .arg(label->mapTo(box, QPoint(0, 0)).x())
                                    .arg(x(from))));
        }
        // A heading placed correctly could still be cut off, so the label must be at least as wide
        // as its text asks for.
        QVERIFY(label->width() >= label->sizeHint().width());
    }

    void dwellCaptionFollowsTheScrollBar() {
        ToursRig r;
        auto* scroll = r.Find<QScrollBar>("WaitScroll");
        // The limit of 99 keeps the dwell below 0x80, the bit that marks blanking in the same
        // byte.
        QCOMPARE(scroll->maximum(), 99);
        QCOMPARE(scroll->pageStep(), 10);
        scroll->setValue(0);
        QCOMPARE(r.Find<QLabel>("Label2(22)")->text(), QString("Dwell 0 Secs"));
        // A page step from 0 gives 10, which shows that the caption also follows a move made
        // through the slider's own actions.
        scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(r.Find<QLabel>("Label2(22)")->text(), QString("Dwell 10 Secs"));
    }

    void oneCameraLayout() {
        ToursRig r;
        // The configuration is set before the signal is emitted, so whatever reacts to the signal
        // already finds one camera.
        r.window.Shared().status.CameraConfig = 1;
        emit r.window.Connection().oneCameraLayout();
        // isHidden() asks whether the widget itself was hidden. isVisible() would also be false
        // for a widget whose page is not the current tab, and so would prove nothing here.
        for (const char* name : {"VideoFrame", "Label2(50)", "Label2(51)", "Label2(52)", "Label2(53)"})
            QVERIFY2(r.Find<QWidget>(QLatin1String(name))->isHidden(), name);
        for (const char* name : {"Label2(19)", "Label2(20)", "Label2(21)", "TourSelFrame"})
            QVERIFY2(!r.Find<QWidget>(QLatin1String(name))->isHidden(), name);
        // The entry has both a camera (0x40) and blanking (0x80) set, so the line ending after the
        // dwell shows that these two columns are left out and not merely blank.
        r.LoadTour(0, {"45 8A"});
        QCOMPARE(r.Lines(), QStringList{" 0   Pre  5   10 Secs  "});
    }
};

// QTEST_MAIN supplies main() with an application object, which widgets need. The class with
// Q_OBJECT is declared in a .cpp, so its moc output must be included after it.
QTEST_MAIN(TestTours)
#include "test_tours.moc"
