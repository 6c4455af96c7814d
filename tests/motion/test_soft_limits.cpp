// The soft limits on a fake port: the set and query frames, the labels and the
// gauge after each reply, pan unlimited on and off, the override bit in every
// poll, and the gauge's pointer rule.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "motion/soft_limits.h"
#include "support/fake_line_rig.h"
#include "support/ignored_reply.h"
#include "widgets/angular_gauge.h"

using namespace kvx;
using namespace kvx::test;

namespace {

const char* const kStatus = "31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
const char* const kStatusUnlimited = "31 00 00 00 00 00 00 00 00 80 00 00 00 00 00 00";

// The window on a fake line (FakeLineRig) with the soft limits' controls and
// the unit's four limits as replies (Reported()).
struct Limits : FakeLineRig {
    QString Label13(int i) { return Find<QLabel>(QStringLiteral("Label13(%1)").arg(i))->text(); }
    bool Label13Shown(int i) { return !Find<QLabel>(QStringLiteral("Label13(%1)").arg(i))->isHidden(); }
    QPushButton* SetSLBut(int i) { return Find<QPushButton>(QStringLiteral("SetSLBut(%1)").arg(i)); }
    AngularGauge& Gauge() { return *Find<AngularGauge>(QStringLiteral("PanGauge")); }
    SoftLimits& Feature() { return *window.features().Find<SoftLimits>(); }
    // The unit's limits: CW 170, CCW -170, Up 80, Down -80.
    void Reported() {
        for (const char* r : {"81 00 68 42 00", "81 01 98 BD FF", "81 02 40 1F 00", "81 03 C0 E0 FF"}) Reply(r);
    }
};

}  // namespace

class TestSoftLimits : public QObject {
    Q_OBJECT
private slots:
    void controls() {
        Limits w;
        const char* captions[] = {"Set CW Soft Limit", "Set CCW Soft Limit", "Set Up Soft Limit", "Set Down Soft Limit"};
        const char* where[] = {"CW", "CCW", "Up", "Down"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w.SetSLBut(i)->text(), QString(captions[i]));
            QCOMPARE(w.SetSLBut(i)->toolTip(),
                     QStringLiteral("Jog To Desired %1 Soft Limit Location And Press To Set").arg(where[i]));
            QCOMPARE(w.Label13(i), QString("0.00"));
        }
        QCOMPARE(w.Find<QLabel>("Label2(25)")->text(), QString("Set Soft Limits"));
        QCOMPARE(w.Find<QLabel>("Label2(26)")->text(), QString("Use SL Override As Required"));
        QCOMPARE(w.Find<QPushButton>("Command2")->text(), QString("SL Override"));
    }

    // Each button and each query sends its own frame in its own slot.
    void setAndQueryFrames() {
        Limits w;
        for (int i = 0; i < 4; ++i) w.SetSLBut(i)->click();
        for (int i = 0; i < 4; ++i) w.Feature().QuerySoftLimit(i);
        for (int i = 0; i < 8; ++i) w.Tick();
        QCOMPARE(w.Sent(), (QList<QByteArray>{"81 00", "81 01", "81 02", "81 03", "81 80", "81 81", "81 82", "81 83"}));
    }

    void replyShowsTheLimit_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("pointer");
        QTest::addColumn<double>("degrees");
        QTest::newRow("Up 100") << QByteArray("81 02 10 27 00") << 2 << "100.00" << 6 << 100.0;
        QTest::newRow("Down -100") << QByteArray("81 03 F0 D8 FF") << 3 << "-100.00" << 5 << -100.0;
        QTest::newRow("CW 0.07") << QByteArray("81 00 07 00 00") << 0 << "0.07" << 2 << double(0.07f);
        QTest::newRow("CCW -0.5") << QByteArray("81 01 CE FF FF") << 1 << "-0.50" << 1 << -0.5;
    }
    void replyShowsTheLimit() {
        QFETCH(QByteArray, reply);
        QFETCH(int, index);
        QFETCH(QString, label);
        QFETCH(int, pointer);
        QFETCH(double, degrees);
        Limits w;
        w.Reply(reply.constData());
        QCOMPARE(w.Label13(index), label);
        const float values[] = {w.shared().SoftLimitCW, w.shared().SoftLimitCCW, w.shared().SoftLimitUp,
                                w.shared().SoftLimitDown};
        QCOMPARE(double(values[index]), degrees);
        QCOMPARE(w.Gauge().pointerValue(pointer), degrees);
        for (int i = 0; i < 4; ++i)
            if (i != index) QCOMPARE(w.Label13(i), QString("0.00"));
    }

    // Every reply rewrites all four pointers and all six bands.
    void everyReplyRewritesTheGauge() {
        Limits w;
        w.Reported();
        QCOMPARE(w.Gauge().pointerValue(1), -170.0);
        QCOMPARE(w.Gauge().pointerValue(2), 170.0);
        QCOMPARE(w.Gauge().pointerValue(5), -80.0);
        QCOMPARE(w.Gauge().pointerValue(6), 80.0);
        QCOMPARE(w.Gauge().bandStart(0), -170.0);
        QCOMPARE(w.Gauge().bandEnd(0), 170.0);
        w.Reply("81 00 20 4E 00");  // CW 200, beyond the scale
        QCOMPARE(w.Label13(0), QString("200.00"));
        QCOMPARE(w.Gauge().bandEnd(0), 180.0);
        QCOMPARE(w.Gauge().bandStart(1), 179.0);
        QCOMPARE(w.Gauge().bandEnd(1), 180.0);
        QCOMPARE(w.Gauge().bandStart(3), -80.0);
        QCOMPARE(w.Gauge().bandEnd(3), 80.0);
        QCOMPARE(w.Gauge().bandStart(4), 80.0);
        QCOMPARE(w.Gauge().bandEnd(5), -80.0);
    }

    // A reply the unit cannot have meant changes nothing.
    void badRepliesAreIgnored_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("index 5") << QByteArray("81 05 10 27 00");
        QTest::newRow("index 0x82") << QByteArray("81 82 10 27 00");
        QTest::newRow("4 bytes") << QByteArray("81 02 10 27");
    }
    void badRepliesAreIgnored() {
        QFETCH(QByteArray, reply);
        Limits w;
        w.Reported();
        const GaugeState before = w.Gauge().state();
        kvx::test::ExpectIgnoredReply(reply);
        w.Reply(reply.constData());
        QCOMPARE(w.Label13(0), QString("170.00"));
        QCOMPARE(w.Label13(2), QString("80.00"));
        QCOMPARE(w.Label13(3), QString("-80.00"));
        QCOMPARE(w.shared().SoftLimitUp, 80.0f);
        for (int i = 0; i < 8; ++i) QCOMPARE(w.Gauge().pointerValue(i), before.pointers[std::size_t(i)].value);
        for (int i = 0; i < 6; ++i) QCOMPARE(w.Gauge().bandEnd(i), before.bands[std::size_t(i)].end);
    }

    // Unlimited pan: the value is shown, then replaced by the scale's ends, and
    // the pan labels, pointers and buttons go. Limited again: they come back.
    void panUnlimitedOnAndOff() {
        Limits w;
        w.Reply(kStatusUnlimited);
        QVERIFY(!w.SetSLBut(0)->isEnabled());
        QVERIFY(!w.SetSLBut(1)->isEnabled());
        QVERIFY(w.SetSLBut(2)->isEnabled());
        w.Reply("81 00 68 42 00");
        QCOMPARE(w.Label13(0), QString("170.00"));
        QVERIFY(!w.Label13Shown(0));
        QVERIFY(!w.Label13Shown(1));
        QVERIFY(w.Label13Shown(2));
        QCOMPARE(w.shared().SoftLimitCW, 180.0f);
        QCOMPARE(w.shared().SoftLimitCCW, -180.0f);
        QCOMPARE(w.Gauge().pointerSize(1), 0.0);
        QCOMPARE(w.Gauge().pointerSize(2), 0.0);
        QVERIFY(w.Gauge().pointerSize(5) > 0.0);
        QCOMPARE(w.Gauge().bandStart(0), -180.0);
        QCOMPARE(w.Gauge().bandEnd(0), 180.0);

        w.Reply(kStatus);
        QVERIFY(w.SetSLBut(0)->isEnabled());
        QVERIFY(w.SetSLBut(1)->isEnabled());
        w.Reply("81 00 68 42 00");
        QCOMPARE(w.shared().SoftLimitCW, 170.0f);
        QVERIFY(w.Label13Shown(0));
        QVERIFY(w.Label13Shown(1));
        QVERIFY(w.Gauge().pointerSize(1) > 0.0);
        QVERIFY(w.Gauge().pointerSize(2) > 0.0);
        QCOMPARE(w.Gauge().pointerValue(2), 170.0);
    }

    // Command2 is not a one-shot: bit 2 rides on every poll until the next click.
    void overrideRidesOnEveryPoll() {
        Limits w;
        auto* override = w.Find<QPushButton>("Command2");
        override->click();
        QVERIFY(w.shared().SoftLimitOverride);
        w.Tick();
        w.Tick();
        QCOMPARE(w.Sent(), (QList<QByteArray>{"31 04 00 00 00 00 00 00", "31 04 00 00 00 00 00 00"}));
        override->click();
        QVERIFY(!w.shared().SoftLimitOverride);
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{"31 00 00 00 00 00 00 00"});
        QCOMPARE(override->text(), QString("SL Override"));
    }

    // A CW pointer below the CCW one is drawn 5 degrees above it; the limits stay.
    void pointerRule() {
        Limits w;
        w.Reported();
        w.Reply("81 00 10 27 00");  // CW 100
        w.Reply("81 01 B8 88 00");  // CCW 350 (above CW)
        QCOMPARE(w.shared().SoftLimitCW, 100.0f);
        QCOMPARE(w.Gauge().pointerValue(1), 350.0);
        QCOMPARE(w.Gauge().pointerValue(2), 355.0);
        w.Sent();
        w.Tick();
        QCOMPARE(w.Sent(), QList<QByteArray>{"31 00 00 00 00 00 00 00"});
    }
};

QTEST_MAIN(TestSoftLimits)
#include "test_soft_limits.moc"
