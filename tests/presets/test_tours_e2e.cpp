// Tours end to end: the main window on the real serial path against the virtual
// unit over a pseudo-terminal. Start-up reads Tour 1 once; a tour built on the
// page runs on the unit until Stop, a soft limit or a drive fault ends it.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <cmath>

#include "presets/preset_table.h"
#include "presets/tours.h"
#include "support/hand.h"
#include "support/hex.h"
#include "support/window_rig.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// The window against a unit with quick drives (WindowRig), recording every
// request but the polls with the caption under which it went; the "Tours"
// page driven by hand: SelectTour(1), AddPreset(0, 3), EnterToursPage().
struct TourRig : WindowRig {
    explicit TourRig(sim::SimOptions options = Fast()) : WindowRig(std::move(options)) {
        tours = window->features().Find<Tours>();
        presets = window->features().Find<PresetTable>();
        QObject::connect(&link(), &Link::txLine, [this](const QString& line) {
            const QStringList payload = TxPayload(line);
            if (payload.isEmpty() || payload[0] == "31") return;
            sent << payload.join(' ');
            captions << Text(QStringLiteral("Label2(1)"));
        });
    }
    // Quick drives, so a tour's moves take a fraction of a second.
    static sim::SimOptions Fast() {
        sim::SimOptions o;
        o.panSpeed = 400;
        o.tiltSpeed = 400;
        return o;
    }

    QListWidget* ScriptList() const { return Find<QListWidget>(QStringLiteral("ScriptList")); }
    QListWidget* ScriptPreList() const { return Find<QListWidget>(QStringLiteral("ScriptPreList")); }
    QStringList Lines() const {
        QStringList out;
        for (int i = 0; i < ScriptList()->count(); ++i) out << ScriptList()->item(i)->text();
        return out;
    }
    // Requests of one code sent so far.
    int Sent(const char* code) const {
        int n = 0;
        for (const QString& s : sent) n += s.startsWith(QLatin1String(code)) ? 1 : 0;
        return n;
    }
    // The "Tours" page selected by its tab: the tab-change handler offers the presets.
    bool EnterToursPage() const {
        if (Tabs()->currentIndex() == 3 && !ClickTab(Tabs(), 2)) return false;
        return ClickTab(Tabs(), 3);
    }
    // Clicks a tour's option and waits until its load has ended (the poll is back).
    bool SelectTour(int tour) {
        if (Tabs()->currentIndex() != 3 && !ClickTab(Tabs(), 3)) return false;
        const int counts = Sent("56");
        if (!ClickOption(Radio("TourSel", tour))) return false;
        return QTest::qWaitFor([&] { return Sent("56") > counts && !link().BusyFlag(); }, 20000);
    }
    // Adds preset `preset` in mode 0 Append, 1 Insert, 2 Replace at tour row `row`.
    bool AddPreset(int mode, int preset, int row = -1) const {
        if (!ClickOption(Radio("Option1", mode))) return false;
        if (row >= 0 && !ClickRow(ScriptList(), row)) return false;
        return DoubleClickRow(ScriptPreList(), preset);
    }

    Tours* tours = nullptr;
    PresetTable* presets = nullptr;
    QStringList sent;      // every request but the polls, as hex
    QStringList captions;  // Label2(1) as each went out
};

QString Line(int index, int preset, int dwell, int camera) {
    return TourLine(index, MakeTourEntry(preset, TourCamera(camera), false, dwell), 0);
}

}  // namespace

class TestToursE2e : public QObject {
    Q_OBJECT
private slots:
    // Start-up reads Tour 1 (the unit's demo tour) under "Tours", exactly once.
    void startupLoadsTour1Once() {
        TourRig rig;
        QVERIFY(rig.host);
        QVERIFY(rig.Show());
        QVERIFY(rig.GoOnline(15000));
        QCOMPARE(rig.Sent("56"), 1);
        QCOMPARE(rig.Sent("51"), 3);
        const qsizetype count = rig.sent.indexOf(QStringLiteral("56 00"));
        QVERIFY(count >= 0);
        QCOMPARE(rig.captions[count], QString("Tours"));
        QCOMPARE(rig.Lines(), (QStringList{Line(0, 1, 2, 1), Line(1, 2, 2, 0), Line(2, 3, 2, 2)}));
        QVERIFY(rig.Radio("TourSel", 0)->isChecked());
        QVERIFY(!rig.Radio("TourSel", 1)->isChecked());
        QCOMPARE(rig.Button("ExecScriptBut")->text(), QString("Execute Tour 1"));
    }

    // A tour built with every edit, run on the unit through its presets in
    // order, then stopped.
    void buildRunAndStop() {
        TourRig rig;
        QVERIFY(rig.Show());
        QVERIFY(rig.GoOnline(15000));
        QVERIFY(rig.SelectTour(1));
        QVERIFY(rig.Lines().isEmpty());
        QVERIFY(rig.EnterToursPage());
        QCOMPARE(rig.ScriptPreList()->count(), 32);
        rig.Find<QScrollBar>(QStringLiteral("WaitScroll"))->setValue(0);

        QVERIFY(rig.AddPreset(0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Lines().size(), 1, 3000);
        QVERIFY(rig.AddPreset(0, 3));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Lines().size(), 2, 3000);
        QVERIFY(rig.AddPreset(0, 31));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Lines().size(), 3, 3000);
        // Appends do not read the count again; a click on the selected tour does.
        QCOMPARE(rig.Find<QLabel>(QStringLiteral("Label23"))->text(), QString("0"));
        QVERIFY(rig.SelectTour(1));
        QCOMPARE(rig.Find<QLabel>(QStringLiteral("Label23"))->text(), QString("3"));
        QCOMPARE(rig.Lines().size(), 3);
        QVERIFY(rig.AddPreset(1, 2, 1));  // insert preset 2 before preset 3; the tour is read again
        QTRY_COMPARE_WITH_TIMEOUT(rig.Lines().size(), 4, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.link().BusyFlag(), 3000);
        QVERIFY(ClickOption(rig.Radio("CamSel", 1)));
        QVERIFY(rig.AddPreset(2, 1, 0));  // replace the first entry: now with camera 1
        QTRY_COMPARE_WITH_TIMEOUT(rig.Lines().value(0), Line(0, 1, 0, 1), 3000);
        QVERIFY(DoubleClickRow(rig.ScriptList(), 3));  // delete preset 31
        QTRY_COMPARE_WITH_TIMEOUT(rig.Lines().size(), 3, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.link().BusyFlag(), 3000);
        QCOMPARE(rig.Lines(), (QStringList{Line(0, 1, 0, 1), Line(1, 2, 0, 0), Line(2, 3, 0, 0)}));
        QCOMPARE(rig.Unit().Model().Tours().Count(1), 3);

        // Where the unit stands at each position reply: it visits 1, 2, 3 in turn.
        QList<int> visited;
        const auto& table = rig.presets->Tables();
        QObject::connect(&rig.window->Status(), &StatusDisplay::positionDecoded, [&](float pan, float tilt) {
            for (int p = 1; p <= 3; ++p) {
                const bool here = std::abs(pan * 100 - float(table.PresetPan[std::size_t(p)])) < 1 &&
                                  std::abs(tilt * 100 - float(table.PresetTilt[std::size_t(p)])) < 1;
                if (here && (visited.isEmpty() || visited.last() != p)) visited << p;
            }
        });
        rig.Button("ExecScriptBut")->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.tours->TourRunning(), 3000);
        QCOMPARE(rig.Button("ExecScriptBut")->text(), QString("Executing Tour 2"));
        QVERIFY(!rig.ScriptList()->isEnabled());
        QVERIFY(!rig.Radio("TourSel", 0)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(visited.size() >= 4, 10000);
        QCOMPARE(visited.mid(0, 4), (QList<int>{1, 2, 3, 1}));
        QVERIFY(rig.tours->TourRunning());

        rig.Button("StopBut")->click();
        QVERIFY(!rig.tours->TourRunning());
        QCOMPARE(rig.Button("ExecScriptBut")->text(), QString("Execute Tour 2"));
        QVERIFY(rig.ScriptList()->isEnabled());
        QVERIFY(rig.Radio("TourSel", 0)->isEnabled());
        QCOMPARE(SelectedRow(rig.ScriptList()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.Unit().Model().Runner().Running(), 2000);
    }

    // Start pressed again while a tour runs: once online again the page is as
    // Stop leaves it, ready to edit and run.
    void startWhileATourRuns() {
        TourRig rig;
        QVERIFY(rig.Show());
        QVERIFY(rig.GoOnline(15000));
        QVERIFY(rig.EnterToursPage());
        rig.Find<QScrollBar>(QStringLiteral("WaitScroll"))->setValue(0);
        const qsizetype lines = rig.Lines().size();
        QVERIFY(rig.AddPreset(0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Lines().size(), lines + 1, 3000);
        QVERIFY(rig.AddPreset(0, 2));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Lines().size(), lines + 2, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.link().BusyFlag(), 3000);
        QVERIFY(rig.Click(QStringLiteral("ExecScriptBut")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.tours->TourRunning(), 3000);
        QVERIFY(!rig.ScriptList()->isEnabled());

        QVERIFY(rig.GoOnline(15000));
        QVERIFY(!rig.tours->TourRunning());
        QCOMPARE(rig.Button("ExecScriptBut")->text(), QString("Execute Tour 1"));
        for (const char* name : {"ScriptList", "ScriptPreList", "ClearScriptBut", "TourSel(0)", "TourSel(1)", "TourSel(2)"})
            QVERIFY2(rig.Find<QWidget>(QString::fromLatin1(name))->isEnabled(), name);
        QCOMPARE(rig.Lines().size(), lines + 2);
    }

    // A soft limit in the tour's path, or a drive fault, ends the run without a Stop.
    void aLimitOrFaultEndsTheRun_data() {
        QTest::addColumn<bool>("fault");
        QTest::newRow("soft limit") << false;
        QTest::newRow("direction fault") << true;
    }
    void aLimitOrFaultEndsTheRun() {
        QFETCH(bool, fault);
        // Drives slow enough that the run is seen before it ends.
        sim::SimOptions o;
        if (fault) o.faults.directionFaultAfterMs = 150;
        if (!fault) o.tiltSpeed = 60;
        TourRig rig(o);
        QVERIFY(rig.Show());
        QVERIFY(rig.GoOnline(15000));
        if (!fault) {
            // Preset 4 above the Up soft limit (80), then a tour to it.
            rig.link().SendCommand(Hex("41 04 00 00 00 10 27 00"));
            QTRY_COMPARE_WITH_TIMEOUT(rig.presets->Tables().PresetTilt[4], 10000, 3000);
            QVERIFY(rig.SelectTour(2));
            QVERIFY(rig.EnterToursPage());
            QVERIFY(rig.AddPreset(0, 4));
            QTRY_COMPARE_WITH_TIMEOUT(rig.Lines().size(), 1, 3000);
        }
        rig.Button("ExecScriptBut")->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.tours->TourRunning(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.tours->TourRunning(), 10000);
        const LiveStatus& s = rig.window->Shared().status;
        if (fault) {
            QCOMPARE(s.PanStatus & 0x04, 0x04);
        } else {
            QCOMPARE(s.TiltStatus & 0x80, 0x80);
        }
        QVERIFY(rig.ScriptList()->isEnabled());
        QVERIFY(rig.Button("ClearScriptBut")->isEnabled());
        QCOMPARE(rig.Button("ExecScriptBut")->text(), fault ? QString("Execute Tour 1") : QString("Execute Tour 3"));
        QVERIFY(rig.messages.boxes.isEmpty());
    }

    void anEmptyTour() {
        TourRig rig;
        QVERIFY(rig.Show());
        QVERIFY(rig.GoOnline(15000));
        QVERIFY(rig.SelectTour(2));
        rig.Button("ExecScriptBut")->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.messages.boxes.size(), 1, 3000);
        QCOMPARE(rig.messages.boxes[0].title, QString("Execute Tour"));
        QCOMPARE(rig.messages.boxes[0].text, QString("The tour is empty."));
        QVERIFY(!rig.tours->TourRunning());
        QCOMPARE(rig.tours->CurrentTour(), std::uint8_t(2));
    }

    // A full tour refuses the append and the list stays as it was; one that
    // reads as corrupt (count 255) is read entry by entry all the same.
    void fullAndCorruptTours() {
        sim::SimOptions o = TourRig::Fast();
        o.fullTour = 1;
        o.faults.corruptTour = 2;
        TourRig rig(o);
        QVERIFY(rig.Show());
        QVERIFY(rig.GoOnline(15000));
        QVERIFY(rig.SelectTour(1));
        QCOMPARE(rig.Lines().size(), 64);
        const QStringList full = rig.Lines();
        QVERIFY(rig.EnterToursPage());
        bool refused = false;
        QObject::connect(&rig.link(), &Link::replyHandled, [&] {
            const auto& rx = rig.link().RxBuffer();
            refused = refused || (rx[0] == 0x52 && rx[2] == 0xFF);
        });
        QVERIFY(rig.AddPreset(0, 2));
        QTRY_VERIFY_WITH_TIMEOUT(refused, 3000);
        QCOMPARE(rig.Lines(), full);

        const int entries = rig.Sent("51");
        QVERIFY(rig.SelectTour(2));
        QCOMPARE(rig.Find<QLabel>(QStringLiteral("Label23"))->text(), QString("255"));
        QCOMPARE(rig.Sent("51") - entries, 255);
        QVERIFY(rig.Lines().isEmpty());
    }
};

QTEST_MAIN(TestToursE2e)
#include "test_tours_e2e.moc"
