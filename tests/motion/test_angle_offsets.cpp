// The angle offsets on a fake port: the query, the decoded displays and shared
// offsets, and the adjust sequence with its captions, its reloads and its
// restore, also when the command's reply is lost.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include "motion/angle_offsets.h"
#include "support/fake_line_rig.h"
#include "support/ignored_reply.h"
#include "widgets/led_display.h"

using namespace kvx;
using namespace kvx::test;

namespace {

const QByteArray kPoll = "31 00 00 00 00 00 00 00";

// The window on a fake line (FakeLineRig) with the offsets feature and the
// answers its adjust sequence waits for (AnswerReloads()).
struct Offsets : FakeLineRig {
    double Led(const char* name) { return Find<LedDisplay>(QString::fromLatin1(name))->value(); }
    AngleOffsets& Feature() { return *window.features().Find<AngleOffsets>(); }
    // Ticks and answers the frames of the sequence after its command: the four
    // limit queries and the 32 preset reads, then the reload's slot.
    QList<QByteArray> AnswerReloads() {
        QList<QByteArray> sent;
        const char* limits[] = {"81 00 68 42 00", "81 01 98 BD FF", "81 02 40 1F 00", "81 03 C0 E0 FF"};
        for (const char* r : limits) {
            Tick();
            sent << Sent();
            Reply(r);
        }
        // The reload lets pending events run once before it holds the poll off.
        if (!QTest::qWaitFor([this] { return link().BusyFlag(); })) return {"no reload"};
        for (int n = 0; n < 32; ++n) {
            Tick();
            sent << Sent();
            Reply(std::vector<std::uint8_t>{0x40, std::uint8_t(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        }
        Tick();
        sent << Sent();
        return sent;
    }
    static QList<QByteArray> ReloadFrames() {
        QList<QByteArray> frames{"81 80", "81 81", "81 82", "81 83"};
        for (int n = 0; n < 32; ++n) frames << QByteArray("40 ") + QByteArray::number(n, 16).rightJustified(2, '0').toUpper();
        return frames;
    }
};

}  // namespace

class TestAngleOffsets : public QObject {
    Q_OBJECT
private slots:
    // Get sends the query only; the reply overwrites the displays and the shared offsets.
    void getShowsWhatTheUnitHolds() {
        Offsets w;
        w.Find<LedDisplay>("PanCorLED")->setValue(1.0);
        w.Find<QPushButton>("GetAlignBut")->click();
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{"85"});
        w.Reply("85 30 75 00 FF FF FF");
        QCOMPARE(w.Led("PanCorLED"), 300.0);
        QCOMPARE(w.Led("TiltCorLED"), double(-0.01f));
        QCOMPARE(w.shared().PanOffset, 300.0f);
        QCOMPARE(w.shared().TiltOffset, -0.01f);
        QVERIFY(w.Tabs()->isEnabled());
        kvx::test::ExpectIgnoredReply("85 30 75 00 FF FF");
        w.Reply("85 30 75 00 FF FF");  // short: ignored
        QCOMPARE(w.shared().PanOffset, 300.0f);
    }

    // Each command, then the four limit queries and the preset reload, with the
    // tabs disabled and the progress on the captions; everything restored at the end.
    void adjustSequence_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("ZeroOffBut") << "ZeroOffBut" << QByteArray("84") << QByteArray("84 00 00 00 00 00 00");
        QTest::newRow("AlignCenBut") << "AlignCenBut" << QByteArray("82") << QByteArray("82 0C FE FF 2C 01 00");
        QTest::newRow("SetCorBut") << "SetCorBut" << QByteArray("80 FF FF FF D2 04 00")
                                   << QByteArray("80 FF FF FF D2 04 00");
        // The unit reports the resulting offsets, not the coordinates entered.
        QTest::newRow("AlignCorBut") << "AlignCorBut" << QByteArray("83 FF FF FF D2 04 00")
                                     << QByteArray("83 30 75 00 00 00 00");
    }
    void adjustSequence() {
        QFETCH(QString, button);
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, reply);
        Offsets w;
        w.Find<LedDisplay>("PanCorLED")->setValue(-0.01);
        w.Find<LedDisplay>("TiltCorLED")->setValue(12.34);
        w.Reply("31 10 27 00 F0 D8 FF 00 00 00 00 00 00 00 00 00");  // at 100 / -100
        w.shared().status.ResyncDestinations = false;
        QSignalSpy finished(&w.Feature(), &AngleOffsets::sequenceFinished);

        w.Find<QPushButton>(button)->click();
        QVERIFY(!w.Tabs()->isEnabled());
        QCOMPARE(w.window.cursor().shape(), Qt::WaitCursor);
        QCOMPARE(w.Text("Label2(6)"), QString("Reloading Tables"));
        QCOMPARE(w.Text("Label2(0)"), QString("Reinitializing"));
        QCOMPARE(w.Text("Label2(1)"), QString("Reinitializing"));
        QTRY_VERIFY(w.link().BusyFlag());
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{frame});
        w.Tick();  // the reply wait: no command yet
        QCOMPARE(w.Sent(), QList<QByteArray>{kPoll});
        w.Reply(reply.constData());
        const auto offsets = ParseOffsetsForTest(reply);
        QCOMPARE(w.Led("PanCorLED"), double(offsets.first));
        QCOMPARE(w.Led("TiltCorLED"), double(offsets.second));
        QCOMPARE(w.shared().PanOffset, offsets.first);

        QTRY_VERIFY(w.link().BusyFlag());
        QCOMPARE(w.AnswerReloads(), Offsets::ReloadFrames());
        QCOMPARE(finished.size(), 1);
        QVERIFY(w.Tabs()->isEnabled());
        QCOMPARE(w.window.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(w.Text("Label2(6)"), QString("Angle Offsets Adjustment"));
        QCOMPARE(w.Text("Label2(0)"), QString("Pan"));
        QCOMPARE(w.Text("Label2(1)"), QString("Tilt"));
        QCOMPARE(w.Text("Label13(0)"), QString("170.00"));
        QCOMPARE(w.Find<QListWidget>("PresetList")->count(), 32);
        QCOMPARE(w.Find<QListWidget>("PresetList")->currentRow(), 0);

        // The next status reply makes the destination the position.
        QVERIFY(w.shared().status.ResyncDestinations);
        w.Reply("31 10 27 00 F0 D8 FF 00 00 00 00 00 00 00 00 00");
        QCOMPARE(w.Find<LedDisplay>("PDesLed")->value(), 100.0);
        QCOMPARE(w.Find<LedDisplay>("TDesLed")->value(), -100.0);
        QCOMPARE(w.Find<LedDisplay>("PanDesLED")->value(), 100.0);
        QCOMPARE(w.Find<LedDisplay>("TiltDesLED")->value(), -100.0);
    }

    // A lost reply, with a stray status reply in its place, ends the wait at its
    // deadline; the reloads and the restore run all the same, and the displays
    // keep what was entered.
    void lostReplyStillReloads() {
        Offsets w;
        w.Find<LedDisplay>("PanCorLED")->setValue(5.0);
        w.Find<QPushButton>("SetCorBut")->click();
        QTRY_VERIFY(w.link().BusyFlag());
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{"80 F4 01 00 00 00 00"});
        w.Reply(kPoll.constData());
        QCOMPARE(w.link().WaitingRequests(), std::size_t(1));  // still waiting for 80
        QCOMPARE(w.link().WaitingFrames(), std::size_t(0));
        QTRY_COMPARE_WITH_TIMEOUT(w.link().WaitingFrames(), std::size_t(1), 2000);  // the first limit query
        QCOMPARE(w.Led("PanCorLED"), 5.0);
        QCOMPARE(w.AnswerReloads(), Offsets::ReloadFrames());
        QVERIFY(w.Tabs()->isEnabled());
        QCOMPARE(w.Text("Label2(6)"), QString("Angle Offsets Adjustment"));
        QCOMPARE(w.messages.boxes.size(), 0);
    }

    // The window going away mid-sequence: the closing link ends every wait and the
    // sequence runs to its end before any feature is destroyed (the sanitizer
    // build catches a sequence resumed in a destroyed feature).
    void windowClosesMidSequence() {
        auto w = std::make_unique<Offsets>();
        QSignalSpy finished(&w->Feature(), &AngleOffsets::sequenceFinished);
        w->Find<QPushButton>("AlignCenBut")->click();
        QTRY_VERIFY(w->link().BusyFlag());
        w->Tick();
        w->Reply("82 00 00 00 00 00 00");
        QVERIFY(w->link().BusyFlag());  // the first limit query waits for its slot
        w->link().Close();
        QCOMPARE(finished.size(), 1);
        QVERIFY(w->Tabs()->isEnabled());
        w.reset();
    }

    // The entry steps stop at +-180 and +-90.
    void entryBounds() {
        Offsets w;
        auto* up = w.Find<QWidget>("PanCorBut(4)");
        for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(up, "stepUp");
        QCOMPARE(w.Led("PanCorLED"), 180.0);
        for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(w.Find<QWidget>("TiltCorBut(4)"), "stepDown");
        QCOMPARE(w.Led("TiltCorLED"), -90.0);
        w.Find<QPushButton>("ClrLEDBut(2)")->click();
        w.Find<QPushButton>("ClrLEDBut(3)")->click();
        QCOMPARE(w.Led("PanCorLED"), 0.0);
        QCOMPARE(w.Led("TiltCorLED"), 0.0);
    }

private:
    static std::pair<float, float> ParseOffsetsForTest(const QByteArray& hex) {
        const auto b = Hex(hex.constData());
        auto angle = [&b](std::size_t at) {
            std::int32_t v = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16);
            if (v & 0x800000) v -= 0x1000000;
            return float(v) / 100.0f;
        };
        return {angle(1), angle(4)};
    }
};

QTEST_MAIN(TestAngleOffsets)
#include "test_angle_offsets.moc"
