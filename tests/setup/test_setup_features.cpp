// The setup and factory controls in the window: the frames their buttons send,
// what the decoders show, the minimum step-rate invariant, addressing of the ID
// operations, the heater guard and the controls' design-time settings.
#include <QtTest>

#include "setup/factory_mechanics.h"
#include "fleet/factory_password.h"
#include "setup_rig.h"
#include "support/ignored_reply.h"

using namespace kvx;
using namespace kvx::test;

namespace {
// "Name=value" settings applied before a click: scroll bar values, or 1/0 for a
// check box (clicked by hand when it shows the other state).
bool Apply(SetupRig& rig, const QStringList& settings) {
    for (const QString& s : settings) {
        const QString name = s.section('=', 0, 0);
        const int value = s.section('=', 1).toInt();
        if (auto* bar = rig.window.findChild<QScrollBar*>(name)) {
            bar->setValue(value);
        } else if (rig.Find<QAbstractButton>(name)->isChecked() != (value != 0) && !rig.Choose(name)) {
            return false;
        }
    }
    return true;
}
}  // namespace

class TestSetupFeatures : public QObject {
    Q_OBJECT
private slots:
    void init() { qunsetenv(setup::kFactoryPasswordVariable); }

    // Each button sends its request from the controls' values at the click, once,
    // in the next slot; the ID set addressed to UnitId, the broadcast forms to 0.
    void buttonsSendTheirRequests_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("frame");
        auto row = [](const char* name, QStringList settings, const char* frame) {
            QTest::newRow(name) << settings << QString::fromLatin1(name) << QString::fromLatin1(frame);
        };
        const QStringList id3 = {"CurrIDScroll=3"};
        row("SetPStepBut", {"PMaxScroll=600", "PMinScroll=300"}, "00: A1 00 2C 01 58 02");
        row("GetPStepBut", {}, "00: A1 80 00 00 00 00");
        row("SetTStepBut", {"TMaxScroll=30000", "TMinScroll=15"}, "00: A2 00 0F 00 30 75");
        row("GetTStepBut", {}, "00: A2 80 00 00 00 00");
        row("SetRateBut",
            {"PSafeScroll=127", "PRampScroll=255", "PDecelScroll=63", "TSafeScroll=5", "TRampScroll=1",
             "TDecelScroll=2"},
            "00: 92 7F FF 3F 00 05 01 02 00");
        row("GetRateBut", {}, "00: 92 80 00 00 00 00 00 00 00");
        row("SetCMaxBut", {"PTopScroll=200", "TTopScroll=100"}, "00: 9C 00 C8 64");
        row("GetCMaxBut", {}, "00: 9C 80 00 00");
        row("SetIMaxBut", {"PITopScroll=1", "TITopScroll=255"}, "00: 9C 40 01 FF");
        row("GetIMaxBut", {}, "00: 9C C0 00 00");
        row("SetIDBut", {"CurrIDScroll=3", "IDScroll=7"}, "03: 9F 07");
        row("BSetIDBut", {"CurrIDScroll=3", "IDScroll=7"}, "00: 9F 07");
        row("GetIDBut", id3, "00: 9F 80");
        row("SetTOBut", {"TOScroll=30"}, "00: 96 1E");
        row("GetTOBut", id3, "03: 96 80");
        row("GetHeatBut", {}, "00: 97 80");
        row("RevBut", {}, "00: 9A");
        row("SetRevBut", {"RevCheck(0)=1", "ConCheck=1"}, "00: 95 11");
        row("GetRevBut", {}, "00: 95 80");
        row("SetEncBut", {"PEncScroll=300", "TEncScroll=500"}, "00: A5 00 2C 01 F4 01");
        row("GetEncBut", {}, "00: A5 80 00 00 00 00");
        row("GetCenBut", {}, "00: 90");
        row("SetCenBut", id3, "03: 91");
    }
    void buttonsSendTheirRequests() {
        QFETCH(QStringList, settings);
        QFETCH(QString, button);
        QFETCH(QString, frame);
        SetupRig rig;
        QVERIFY(rig.Unlock());  // the "Factory" page's buttons send nothing while it is locked
        QVERIFY(Apply(rig, settings));
        const std::uint8_t unitId = rig.window.link().UnitId();
        QCOMPARE(rig.port.writes.size(), std::size_t(0));  // a click sends nothing outside a tick
        rig.Click(button);
        QCOMPARE(rig.Commands(), QStringList{frame});
        QCOMPARE(rig.window.link().UnitId(), unitId);  // no request moves the address in use
    }

    // What each reply shows, and what a reply too short for its decoder leaves alone.
    void decodersShowTheReplies_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("shown");
        auto row = [](const char* name, const char* reply, QStringList shown) {
            QTest::newRow(name) << QString::fromLatin1(reply) << shown;
        };
        row("A1 12000/20000 shows both", "A1 E0 2E 20 4E",
            {"PMinScroll=12000", "Label7=12000", "PMaxScroll=20000", "Label1(20)=20000", "TMaxScroll=10000"});
        row("A1 500/500 keeps the minimum below", "A1 F4 01 F4 01",
            {"PMinScroll=499", "Label7=499", "PMaxScroll=500", "Label1(20)=500"});
        row("A2 step rate FFFF is clamped", "A2 FF FF FF FF",
            {"TMinScroll=29999", "Label1(17)=29999", "TMaxScroll=30000", "Label1(21)=30000", "PMaxScroll=10000"});
        row("A2 below the ranges", "A2 00 00 00 00",
            {"TMinScroll=15", "Label1(17)=15", "TMaxScroll=16", "Label1(21)=16"});
        row("A1 short", "A1 2C 01 58", {"PMinScroll=15", "PMaxScroll=10000"});
        row("92", "92 85 FF 40 00 14 00 3F 00",
            {"PSafeScroll=5", "Label28=5", "PRampScroll=255", "Label27=255", "PDecelScroll=1", "Label35=1",
             "TSafeScroll=20", "Label29=20", "TRampScroll=1", "Label21=1", "TDecelScroll=63", "Label36=63"});
        row("92 short", "92 05 05 05 00 05 05", {"PSafeScroll=1", "TDecelScroll=1"});
        row("9C 40: the initial set only", "9C 40 10 20",
            {"PITopScroll=16", "Label32=16", "TITopScroll=32", "Label33=32", "PTopScroll=1", "TTopScroll=1"});
        row("9C 00: the current set only", "9C 00 C8 64",
            {"PTopScroll=200", "Label30=200", "TTopScroll=100", "Label31=100", "PITopScroll=1"});
        row("9C 80: the current set only", "9C 80 05 06", {"PTopScroll=5", "TTopScroll=6", "TITopScroll=1"});
        row("86", "86 85 00", {"PRampScroll=5", "Label27=5", "TRampScroll=1", "Label21=1"});
        row("98", "98 00 C8", {"PMaxScroll=16", "Label1(20)=16", "TMaxScroll=200", "Label1(21)=200"});
        row("99", "99 30 75", {"PMaxScroll=48", "TMaxScroll=117"});
        row("96 200 shows 120", "96 C8", {"TOScroll=120", "Label1(23)=120"});
        row("96 0 is disabled", "96 00", {"TOScroll=0", "Label1(23)=0"});
        row("96 short", "96", {"TOScroll=1", "Label1(23)=1"});
        row("97 06 is Full Power", "97 06", {"HeatOp(0)=unchecked", "HeatOp(1)=unchecked", "HeatOp(2)=checked"});
        row("97 03 shows no visible option", "97 03",
            {"HeatOp(0)=unchecked", "HeatOp(1)=unchecked", "HeatOp(2)=unchecked", "HeatOp(3)=checked"});
        row("9F", "9F 07", {"IDScroll=7", "Label20=7", "CurrIDScroll=0"});
        row("95 E1", "95 E1",
            {"RevCheck(0)=checked", "RevCheck(1)=unchecked", "RevCheck(2)=unchecked", "RevCheck(3)=unchecked",
             "ConCheck=unchecked", "InvCheck=checked"});
        row("A5 line count -1 is clamped", "A5 FF FF F4 01",
            {"PEncScroll=0", "Label34=0", "TEncScroll=500", "Label37=500"});
        row("A5 above the range", "A5 10 27 11 27", {"PEncScroll=10000", "TEncScroll=10000", "Label37=10000"});
        row("A5 short", "A5 2C 01 F4", {"PEncScroll=15", "Label34=15"});
        row("90 FF FF FF shows -1", "90 FF FF FF 00 80 00", {"Label1(18)=-1", "Label1(19)=32768"});
        row("91 shows like 90", "91 00 01 00 00 FF FF", {"Label1(18)=256", "Label1(19)=-256"});
        row("90 short", "90 FF FF FF 00 80", {"Label1(18)=", "Label1(19)="});
        row("9E 01", "9E 01 39 30 00 FF FF FF", {"Pindex=12345", "Tindex=No Index"});
        row("9D", "9D 10 00 00 F0 FF FF", {"Label39=16", "Label40=-16"});
    }
    void decodersShowTheReplies() {
        QFETCH(QString, reply);
        QFETCH(QStringList, shown);
        SetupRig rig;
        // The rows named "... short" are too short for their decoder, which says so.
        if (QByteArray(QTest::currentDataTag()).endsWith(" short")) kvx::test::ExpectIgnoredReply(reply.toLatin1());
        else kvx::test::ForbidIgnoredReplies();
        rig.Reply(qPrintable(reply));
        QCOMPARE(rig.window.link().LastReplyCode(), std::uint8_t(reply.left(2).toUInt(nullptr, 16)));
        QStringList names;
        for (const QString& s : shown) names << s.section('=', 0, 0);
        QCOMPARE(rig.States(names), shown);
        // No decoder sends anything.
        QCOMPARE(rig.Commands(), QStringList());
    }

    void firmwareShowsTheShortDate() {
        SetupRig rig;
        rig.Reply("9A 02 03 0F 01 05");
        const QString date = QLocale::system().toString(QDate(2005, 1, 15), QLocale::ShortFormat);
        QCOMPARE(rig.State("RevLabel"), "Rev 2.03  " + date);
        rig.Reply("9A 01 00 00 0D 05");  // day 0 of month 13: the last day of 2005
        QCOMPARE(rig.State("RevLabel"),
                 "Rev 1.00  " + QLocale::system().toString(QDate(2005, 12, 31), QLocale::ShortFormat));
    }

    // A minimum is kept below its maximum; a maximum leaves the minimum alone.
    void minimumStaysBelowMaximum_data() {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("pan minimum to the maximum") << QStringList{"PMaxScroll=500", "PMinScroll=500"}
                                                    << QStringList{"PMinScroll=499", "Label7=499", "PMaxScroll=500"};
        QTest::newRow("tilt minimum above the maximum") << QStringList{"TMaxScroll=500", "TMinScroll=900"}
                                                        << QStringList{"TMinScroll=499", "Label1(17)=499"};
        QTest::newRow("maximum at its floor") << QStringList{"PMaxScroll=16", "PMinScroll=29999"}
                                              << QStringList{"PMinScroll=15", "Label7=15"};
        QTest::newRow("maximum lowered below the minimum") << QStringList{"TMinScroll=300", "TMaxScroll=200"}
                                                           << QStringList{"TMinScroll=300", "TMaxScroll=200"};
    }
    void minimumStaysBelowMaximum() {
        QFETCH(QStringList, moves);
        QFETCH(QStringList, shown);
        SetupRig rig;
        Apply(rig, moves);
        QStringList names;
        for (const QString& s : shown) names << s.section('=', 0, 0);
        QCOMPARE(rig.States(names), shown);
    }

    // Label25 names the replying unit as the replies change it, back and forth,
    // and keeps the last name through a reply from an address of 100 or more.
    void receivingIdFollowsTheReplies() {
        SetupRig rig;
        QCOMPARE(rig.State("Label25"), QString("Received Identity"));
        const std::pair<int, const char*> steps[] = {
            {7, "Currently Receiving ID Of 7"}, {7, "Currently Receiving ID Of 7"}, {3, "Currently Receiving ID Of 3"},
            {120, "Currently Receiving ID Of 3"}, {7, "Currently Receiving ID Of 7"}, {0, "Currently Receiving ID Of 0"},
        };
        for (const auto& [address, caption] : steps) {
            rig.Reply("96 05", address, 0);
            QCOMPARE(rig.State("Label25"), QString::fromLatin1(caption));
        }
    }

    // The broadcast get goes to 0 and the poll after it to UnitId; the reply of a
    // unit that seeds its LRC with the broadcast address is taken whatever UnitId is.
    void broadcastGetId() {
        SetupRig rig;
        rig.Set("CurrIDScroll", 5);
        QCOMPARE(rig.State("Label22"), QString("5"));
        rig.Click("GetIDBut");
        QCOMPARE(rig.Tick(), QString("00: 9F 80"));
        rig.Reply("9F 07", 7, 0);
        QCOMPARE(rig.window.link().Picture(), LinkPicture::Good);
        QCOMPARE(rig.State("IDScroll"), QString("7"));
        QCOMPARE(rig.State("Label20"), QString("7"));
        QCOMPARE(rig.State("Label25"), QString("Currently Receiving ID Of 7"));
        QCOMPARE(rig.Tick().left(6), QString("05: 31"));
        QCOMPARE(rig.window.link().UnitId(), std::uint8_t(5));
        // A reply to the poll seeded with 0 is not taken.
        rig.Reply("9F 09", 7, 0);
        QCOMPARE(rig.window.link().Picture(), LinkPicture::Error);
        QCOMPARE(rig.State("IDScroll"), QString("7"));
    }

    // Heater options send only while SettingsLive, once per click (the mode
    // already shown clicked again included); the decoder's selection sends
    // nothing and leaves SettingsLive set.
    void heaterOptions() {
        SetupRig rig;
        SharedState& shared = rig.window.Shared();
        QVERIFY(!shared.SettingsLive);
        QVERIFY(rig.Choose("HeatOp(1)"));
        QCOMPARE(rig.Commands(), QStringList());
        rig.Reply("97 02");
        QCOMPARE(rig.State("HeatOp(2)"), QString("checked"));
        QCOMPARE(rig.Commands(), QStringList());
        QVERIFY(shared.SettingsLive);
        rig.Reply("97 00");
        QCOMPARE(rig.State("HeatOp(0)"), QString("checked"));
        QCOMPARE(rig.Commands(), QStringList());
        QVERIFY(rig.Choose("HeatOp(1)"));
        QCOMPARE(rig.Commands(), QStringList{"00: 97 01"});
        QVERIFY(rig.Choose("HeatOp(1)"));  // already selected: the click still sends
        QCOMPARE(rig.Commands(), QStringList{"00: 97 01"});
        QVERIFY(PressKey(rig.Find<QWidget>("HeatOp(2)"), Qt::Key_Space));
        QCOMPARE(rig.Commands(), QStringList{"00: 97 02"});
        rig.Reply("97 02");  // the unit's answer selects what is already selected
        QCOMPARE(rig.Commands(), QStringList());
    }

    // The direction boxes change NormalReverseBits only; the decoder's boxes write the same bits.
    void directionBoxesSendNothing() {
        SetupRig rig;
        auto* mechanics = rig.window.features().Find<FactoryMechanics>();
        QVERIFY(mechanics);
        for (const char* name : {"RevCheck(1)", "RevCheck(3)", "InvCheck"}) QVERIFY(rig.Choose(name));
        QCOMPARE(mechanics->NormalReverseBits(), std::uint8_t(0x2A));
        QCOMPARE(rig.Commands(), QStringList());
        rig.Reply("95 D4");
        QCOMPARE(mechanics->NormalReverseBits(), std::uint8_t(0x14));
        QVERIFY(rig.Choose("RevCheck(2)"));
        QCOMPARE(mechanics->NormalReverseBits(), std::uint8_t(0x10));
        rig.Click("SetRevBut");
        QCOMPARE(rig.Commands(), QStringList{"00: 95 10"});
    }

    // The controls' captions, tooltips and design-time settings.
    void designSettings_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("range");  // "min-max/large: value" for a scroll bar
        auto button = [](const char* name, const char* caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption) << QString();
        };
        auto bar = [](const char* name, const char* range) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString() << QString::fromLatin1(range);
        };
        button("SetPStepBut", "Set");
        button("GetTStepBut", "Get");
        button("SetCMaxBut", "Set Cur");
        button("GetIMaxBut", "Get Init");
        button("GetIDBut", "Broadcast Get ID");
        button("GetHeatBut", "Get Heater Mode");
        button("RevBut", "Get Firmware Rev");
        button("SetRevBut", "Set Normal/Reverse");
        button("InitEncBut", "Initial Encoder Align");
        button("EncHomeBut", "Homing Cycle");
        button("PassEntBut", "Enter");
        button("HeatOp(1)", "Share Power");
        button("RevCheck(2)", "Pan Res Invert");
        bar("PMinScroll", "15-29999/10: 15");
        bar("TMaxScroll", "16-30000/10: 10000");
        bar("PSafeScroll", "1-127/10: 1");
        bar("TRampScroll", "1-255/10: 1");
        bar("PDecelScroll", "1-63/10: 1");
        bar("TITopScroll", "1-255/10: 1");
        bar("IDScroll", "0-99/10: 0");
        bar("CurrIDScroll", "0-99/10: 0");
        bar("TOScroll", "0-120/10: 1");
        bar("PEncScroll", "0-10000/10: 15");
    }
    void designSettings() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, range);
        SetupRig rig;
        if (auto* b = rig.window.findChild<QScrollBar*>(name)) {
            QCOMPARE(QString("%1-%2/%3: %4").arg(b->minimum()).arg(b->maximum()).arg(b->pageStep()).arg(b->value()), range);
            QCOMPARE(b->singleStep(), 1);
            QVERIFY(!b->accessibleName().isEmpty());
        } else {
            QCOMPARE(rig.Find<QAbstractButton>(name)->text(), caption);
        }
    }
};

QTEST_MAIN(TestSetupFeatures)
#include "test_setup_features.moc"
