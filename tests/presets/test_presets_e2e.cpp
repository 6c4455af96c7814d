// The presets, soft limits and offsets against the virtual unit over a
// pseudo-terminal: start-up fills them, a preset is saved and recalled, the clear
// and reload, a soft limit set where the unit stands stops a jog there until the
// override, and an alignment re-reads everything.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "wire/preset_line.h"
#include "status/jog_poll.h"
#include "support/hex.h"
#include "support/window_rig.h"
#include "widgets/angular_gauge.h"
#include "widgets/led_display.h"
#include "widgets/spin_button.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// The window against the virtual unit (WindowRig) with the "Presets" page's
// list and displays at hand, and a move to any place.
struct Rig : WindowRig {
    using WindowRig::WindowRig;
    QListWidget* List() const { return Find<QListWidget>(QStringLiteral("PresetList")); }
    QString Line(int i) const { return List()->item(i)->text(); }
    double Led(const char* name) const { return Find<LedDisplay>(QString::fromLatin1(name))->value(); }
    // Sends the unit to pan/tilt with the "Move To" page's absolute move.
    void MoveTo(double pan, double tilt) const {
        Find<LedDisplay>(QStringLiteral("PanDesLED"))->setValue(pan);
        Find<LedDisplay>(QStringLiteral("TiltDesLED"))->setValue(tilt);
        Button("AbsoBut")->click();
    }
};

}  // namespace

class TestPresetsE2e : public QObject {
    Q_OBJECT
private slots:
    // The offsets, the four limits and the unit's demo presets are read at
    // start-up, each under its progress caption.
    void startupReadsPresetsAndLimits() {
        Rig rig;
        QVERIFY(rig.host);
        QStringList captions;  // "<code> <byte 1>: caption" of each first frame of a code
        connect(&rig.link(), &Link::txLine, this, [&](const QString& line) {
            const QStringList p = TxPayload(line);
            if (p.size() < 2 && p.value(0) != "85") return;
            const QString key = p[0] == "85" ? "85" : p[0] == "40" ? "40" : p.mid(0, 2).join(' ');
            if (key == "40" || key == "85" || key.startsWith("81")) {
                const QString entry = key + ": " + rig.Text("Label2(1)");
                if (!captions.contains(entry)) captions << entry;
            }
        });
        QVERIFY(rig.GoOnline(15000));
        QCOMPARE(captions, (QStringList{"85: Offsets", "81 80: Limits", "81 81: Limits", "81 82: Limits",
                                        "81 83: Limits", "40: Presets"}));

        QCOMPARE(rig.List()->count(), 32);
        QCOMPARE(rig.List()->currentRow(), 0);
        QCOMPARE(rig.Line(1), QString("   1    45.00    10.00    40   120    40   120"));
        QCOMPARE(rig.Line(2), QString("   2   -60.00   -15.00   200    60   200    60"));
        QCOMPARE(rig.Line(31), QString("  31     0.00     0.00     0   128     0   128"));
        QCOMPARE(rig.Line(0), QString("   0     0.00     0.00     0     0     0     0"));
        QCOMPARE(rig.Led("PanPreLED"), 0.0);

        const char* limits[] = {"170.00", "-170.00", "80.00", "-80.00"};
        for (int i = 0; i < 4; ++i) QCOMPARE(rig.Text(qPrintable(QString("Label13(%1)").arg(i))), QString(limits[i]));
        QCOMPARE(rig.window->Shared().SoftLimitCW, 170.0f);
        QCOMPARE(rig.window->Shared().SoftLimitDown, -80.0f);
        auto* gauge = rig.Find<AngularGauge>(QStringLiteral("PanGauge"));
        QCOMPARE(gauge->pointerValue(2), 170.0);
        QCOMPARE(gauge->pointerValue(5), -80.0);
        QCOMPARE(gauge->bandStart(1), 170.0);
        QCOMPARE(rig.Led("PanCorLED"), 0.0);
    }

    // The operator clicks a line, saves it, edits its pan and saves again: each
    // frame carries the clicked line's values, not those of the line on show
    // before.
    void clickEditSaveCarriesTheClickedLine() {
        Rig rig;
        QVERIFY(rig.Show());
        QVERIFY(rig.GoOnline(15000));
        QStringList saves;
        connect(&rig.link(), &Link::txLine, this, [&](const QString& line) {
            const QStringList payload = TxPayload(line);
            if (payload.value(0) == "41") saves << payload.join(' ');
        });
        QVERIFY(ClickTab(rig.Tabs(), 2));
        QVERIFY(ClickRow(rig.List(), 2));  // -60.00 / -15.00 on show
        QVERIFY(ClickRow(rig.List(), 3));  // line 3 of the unit's table: 120.00 / 30.00
        QCOMPARE(rig.Line(3).left(22), QString("   3   120.00    30.00"));
        QVERIFY(rig.Click("SavePreBut"));
        QTRY_COMPARE_WITH_TIMEOUT(saves, QStringList{"41 03 E0 2E 00 B8 0B 00"}, 2000);

        auto* units = rig.Find<SpinButton>(QStringLiteral("PanPreBut(2)"));
        QTest::mouseClick(units, Qt::LeftButton, {}, units->halfRect(SpinButton::Half::Down).center());
        QCOMPARE(rig.Led("PanPreLED"), 119.0);
        QVERIFY(rig.Click("SavePreBut"));
        QTRY_COMPARE_WITH_TIMEOUT(saves.value(1), QString("41 03 7C 2E 00 B8 0B 00"), 2000);  // 119.00, 30.00
        QTRY_COMPARE_WITH_TIMEOUT(rig.Line(3).left(22), QString("   3   119.00    30.00"), 2000);
        QCOMPARE(rig.Unit().Model().Presets().Get(3).pan, 11900);
        QCOMPARE(rig.Unit().Model().Presets().Get(2).pan, -6000);
    }

    // Coordinates typed and saved into a preset, the unit sent there, and its
    // present position stored into another.
    void saveAndRecallAPreset() {
        Rig rig;
        QVERIFY(rig.Show());
        QVERIFY(rig.GoOnline(15000));
        QVERIFY(ClickTab(rig.Tabs(), 2));
        QVERIFY(ClickRow(rig.List(), 5));
        for (const auto& [entry, typed] : {std::pair{"PanPreLED", "12.34"}, std::pair{"TiltPreLED", "-5"}}) {
            auto* display = rig.Find<QWidget>(QString::fromLatin1(entry));
            QVERIFY(TypeKeys(display, QString::fromLatin1(typed)));
            QTest::keyClick(display, Qt::Key_Return);
        }
        QVERIFY(rig.Click("SavePreBut"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Line(5).left(22), QString("   5    12.34    -5.00"), 2000);
        QCOMPARE(rig.Unit().Model().Presets().Get(5).pan, 1234);

        QVERIFY(DoubleClickRow(rig.List(), 5));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PDesLed"), double(12.34f), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanPosLED"), double(12.34f), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("TiltPosLED"), -5.0, 5000);

        QVERIFY(ClickRow(rig.List(), 6));
        QVERIFY(rig.Click("SaveCurPreBut"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Line(6).left(22), QString("   6    12.34    -5.00"), 2000);
        QCOMPARE(rig.List()->currentRow(), 6);
        QCOMPARE(rig.Led("PanPreLED"), double(12.34f));
    }

    // The unit takes 1.5 s to clear (longer than the usual reply time-out and
    // than the silence that shows a stalled link):
    // the reload waits for it and reads a table of zeros, every line present.
    void clearThenReload() {
        sim::SimOptions options;
        options.clearDelayMs = 1500;
        Rig rig(options);
        QVERIFY(rig.GoOnline(15000));
        QCOMPARE(rig.Line(1).left(13), QString("   1    45.00"));
        auto* clear = rig.Button("ClearPreBut");
        rig.messages.answer = true;
        QSignalSpy pictures(&rig.link(), &Link::pictureChanged);
        QSignalSpy timeOuts(&rig.link(), &Link::replyTimedOut);
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(clear->text(), QString("Clearing And Reloading Presets"));
        QTRY_COMPARE_WITH_TIMEOUT(clear->text(), QString("Clear All Preset Entries To 0/0"), 10000);
        QCOMPARE(rig.List()->count(), 32);
        for (int i = 0; i < 32; ++i) QCOMPARE(rig.Line(i).mid(4, 18), QString("     0.00     0.00"));
        QCOMPARE(rig.Line(31), QString("  31     0.00     0.00     0     0     0     0"));
        QCOMPARE(rig.List()->currentRow(), 0);
        QCOMPARE(rig.link().Timer4().interval(), Link::kReplyTimeoutMs);
        QCOMPARE(rig.link().Picture(), LinkPicture::Good);
        QVERIFY(!rig.link().ReplyErrorFlag());  // the unit's quiet second was no link fault
        // The picture changes only with a reply time-out (a loaded machine may miss one).
        QVERIFY2(pictures.isEmpty() || !timeOuts.isEmpty(),
                 "the broken-link picture showed while the clear's reply was awaited");
    }

    // A CW limit set where the unit stands: shown, drawn, and a jog to the right
    // stops there until the override lets it pass.
    void softLimitStopsAJogUntilOverridden() {
        Rig rig;
        QVERIFY(rig.GoOnline(15000));
        rig.MoveTo(10.0, 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanPosLED"), 10.0, 5000);
        rig.Button("SetSLBut(0)")->click();
        QTRY_COMPARE_WITH_TIMEOUT(rig.Text("Label13(0)"), QString("10.00"), 2000);
        QCOMPARE(rig.window->Shared().SoftLimitCW, 10.0f);
        auto* gauge = rig.Find<AngularGauge>(QStringLiteral("PanGauge"));
        QCOMPARE(gauge->pointerValue(2), 10.0);
        QCOMPARE(gauge->bandEnd(0), 10.0);
        QCOMPARE(gauge->bandStart(1), 10.0);

        JogState& jog = rig.window->features().Jog();
        jog.PanJogRight = true;
        jog.JogBytes[0] = 255;
        // The unit reports the CW soft limit and stays where it is.
        QTRY_VERIFY_WITH_TIMEOUT(rig.window->Shared().status.PanStatus & 0x80, 2000);
        QCOMPARE(rig.Led("PanPosLED"), 10.0);

        rig.Button("Command2")->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.Led("PanPosLED") > 12.0, 3000);
        jog.JogBytes[0] = 0;
        rig.Button("Command2")->click();
        QCOMPARE(rig.window->Shared().SoftLimitOverride, false);
    }

    // Aligning to the centre re-reads the limits and presets in the new frame and
    // makes the destination entry the (new) position.
    void alignmentReReadsEverything() {
        Rig rig;
        QVERIFY(rig.GoOnline(15000));
        rig.MoveTo(20.0, 5.0);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("TiltPosLED"), 5.0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanPosLED"), 20.0, 5000);
        rig.Find<LedDisplay>(QStringLiteral("PanDesLED"))->setValue(-33.0);

        QStringList frames;
        connect(&rig.link(), &Link::txLine, this, [&](const QString& line) {
            const QStringList p = TxPayload(line);
            if (!p.isEmpty() && p[0] != "31") frames << p.mid(0, 2).join(' ');
        });
        rig.Button("AlignCenBut")->click();
        QVERIFY(!rig.Tabs()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(rig.Tabs()->isEnabled(), 10000);
        QStringList expected{"82", "81 80", "81 81", "81 82", "81 83"};
        for (int n = 0; n < 32; ++n) expected << QString::asprintf("40 %02X", n);
        QCOMPARE(frames, expected);

        QCOMPARE(rig.Led("PanCorLED"), -20.0);
        QCOMPARE(rig.Led("TiltCorLED"), -5.0);
        QCOMPARE(rig.window->Shared().PanOffset, -20.0f);
        QCOMPARE(rig.Text("Label13(0)"), QString("150.00"));
        QCOMPARE(rig.Text("Label13(3)"), QString("-85.00"));
        QCOMPARE(rig.Line(1).left(22), QString("   1    25.00     5.00"));
        QCOMPARE(rig.List()->currentRow(), 0);
        QCOMPARE(rig.Text("Label2(6)"), QString("Angle Offsets Adjustment"));
        QCOMPARE(rig.Text("Label2(0)"), QString("Pan"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.Led("PanDesLED"), 0.0, 2000);
        QCOMPARE(rig.Led("PanPosLED"), 0.0);
        QCOMPARE(rig.Led("PDesLed"), 0.0);
        QVERIFY(rig.messages.boxes.isEmpty());
    }
};

QTEST_MAIN(TestPresetsE2e)
#include "test_presets_e2e.moc"
