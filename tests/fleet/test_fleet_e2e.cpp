// A unit's settings kept and carried to another unit, over the program's
// serial port and a real pseudo-terminal: unit 1 is set so that every setting
// differs from a new unit's, backed up to a file, and the file restored onto
// unit 2; afterwards the two compare equal in everything a restore writes. A
// unit that falls silent midway ends a restore with an exact account.
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

#include "fleet/settings_reader.h"
#include "fleet/settings_restore.h"
#include "fleet/unit_settings.h"
#include "fleet_rig.h"

using namespace kvx;
using namespace kvx::fleet;
using kvx::test::FleetRig;

namespace {

constexpr int kReadMs = 30000;
constexpr int kRestoreMs = 120000;

// Sets a setting's canonical value (its wire value where it has one).
void Put(UnitSettings& s, const QString& key, const QJsonValue& v) {
    const Setting* old = s.Find(key);
    QVERIFY2(old, qPrintable(key));
    Setting n = *old;
    if (n.wire.isUndefined()) n.value = v;
    else n.wire = v;
    s.Set(n);
}

QString PresetKey(int n, const char* field) {
    return QStringLiteral("preset.%1.%2").arg(n, 2, 10, QLatin1Char('0')).arg(QLatin1String(field));
}

// Every setting a restore can write, away from what a new unit has.
UnitSettings AllChanged(UnitSettings s) {
    const std::map<QString, QJsonValue> v = {
        {"offsets.pan", 1234},          {"offsets.tilt", -567},          {"softLimit.cw", 15000},
        {"softLimit.ccw", -14000},      {"softLimit.up", 6000},          {"softLimit.down", -5000},
        {"motion.panStartStop", 12},    {"motion.panRamp", 34},          {"motion.panAccelDecel", 21},
        {"motion.tiltStartStop", 13},   {"motion.tiltRamp", 35},         {"motion.tiltAccelDecel", 22},
        {"motion.panCurrentAutoMax", 200}, {"motion.tiltCurrentAutoMax", 180},
        {"motion.panInitialAutoMax", 150}, {"motion.tiltInitialAutoMax", 140},
        {"stepRates.panMin", 300},      {"stepRates.panMax", 9000},      {"stepRates.tiltMin", 250},
        {"stepRates.tiltMax", 7000},    {"setup.commTimeout", 30},       {"setup.heater", 2},
        {"mechanics.normalReverse", 0x03}, {"encoder.panLines", 3000},   {"encoder.tiltLines", 2500},
        {"camera.1.port", 0x23},        {"camera.2.port", 0x0A},         {"camera.1.timeout", 25},
        {"camera.2.timeout", 40},       {"lens.1.flags", 0x4A},          {"lens.2.flags", 0x5A},
        {"lens.1.zoomMinSpeed", 20},    {"lens.1.focusMinSpeed", 30},    {"lens.2.zoomMinSpeed", 40},
        {"lens.2.focusMinSpeed", 50},   {"video.mode", 0x0A},            {"video.cameraPower", 0x04},
        {"osd.angle", 0x35},            {"osd.name", 0x13},
    };
    for (const auto& [key, value] : v) Put(s, key, value);
    for (int n = 0; n < 32; ++n) {
        Put(s, PresetKey(n, "pan"), (n * 10 - 155) * 100);
        Put(s, PresetKey(n, "tilt"), (n - 16) * 200 + 150);
        Put(s, PresetKey(n, "lens"), QJsonArray{n * 3 + 10, n * 2 + 20, n + 30, 200 - n});
    }
    Put(s, QStringLiteral("tour.1"), QJsonArray{QJsonArray{0x45, 0x8A}, QJsonArray{0x02, 0x05}});
    Put(s, QStringLiteral("tour.2"), QJsonArray{QJsonArray{0x83, 0x03}});
    Put(s, QStringLiteral("tour.3"), QJsonArray{QJsonArray{0x01, 0x01}, QJsonArray{0x04, 0x02}, QJsonArray{0x07, 0x83}});
    return s;
}

RestoreOptions Everything() {
    RestoreOptions o;
    o.factoryUnlocked = true;
    o.allowMoves = true;
    o.moveDeadlineMs = 10000;
    return o;
}

bool Writable(Restore r) { return r == Restore::Write || r == Restore::Factory || r == Restore::AtPosition; }

}  // namespace

class TestFleetE2e : public QObject {
    Q_OBJECT
private slots:
    void backupOfOneUnitRestoredOntoAnother() {
        FleetRig rig({1, 2});
        QVERIFY(rig.opened);

        // A new unit 2, as it stands.
        rig.link.SetUnitId(2);
        auto fresh = rig.Await(SettingsReader(rig.link).Read(), kReadMs);
        QVERIFY(fresh && fresh->settings);
        const UnitSettings unit2 = *fresh->settings;
        QCOMPARE(unit2.address, 2);

        // Unit 1 set up by hand, as it were: every setting away from the defaults.
        rig.link.SetUnitId(1);
        auto before = rig.Await(SettingsReader(rig.link).Read(), kReadMs);
        QVERIFY(before && before->settings);
        const UnitSettings wanted = AllChanged(*before->settings);
        auto setUp = rig.Await(SettingsRestorer(rig.link).Restore(wanted, *before->settings, Everything()), kRestoreMs);
        QVERIFY(setUp);
        QVERIFY2(setUp->completed, qPrintable(setUp->error + "\n" + setUp->Text()));
        QCOMPARE(setUp->Count(Outcome::DidNotTake), 0);

        // The backup, through the file.
        auto read = rig.Await(SettingsReader(rig.link).Read(), kReadMs);
        QVERIFY(read && read->settings);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit1.json"));
        QString error;
        QVERIFY2(SaveSettingsFile(*read->settings, path, &error), qPrintable(error));
        const auto file = LoadSettingsFile(path, &error);
        QVERIFY2(file, qPrintable(error));
        QCOMPARE(CountDifferences(Compare(*file, *read->settings)), 0);
        QCOMPARE(CountDifferences(Compare(*file, *file)), 0);

        // Unit 1 now differs from a new unit in every setting a restore writes.
        int writable = 0;
        for (const auto& d : Compare(*file, unit2)) {
            if (!Writable(d.restore)) continue;
            ++writable;
            QVERIFY2(d.differs, qPrintable(d.key + " is still " + d.fileText));
        }
        QCOMPARE(writable, 2 + 4 + 32 * 3 + 3 + 6 + 4 + 4 + 2 + 1 + 2 + 2 + 2 + 6 + 2 + 2);

        // Onto unit 2, then compared: only the unit ID tells them apart.
        rig.link.SetUnitId(2);
        auto restored = rig.Await(SettingsRestorer(rig.link).Restore(*file, unit2, Everything()), kRestoreMs);
        QVERIFY(restored);
        QVERIFY2(restored->completed, qPrintable(restored->error + "\n" + restored->Text()));
        for (const auto& line : restored->lines) {
            if (line.key == QLatin1String("identity.unitId")) {
                QCOMPARE(line.outcome, Outcome::NotWritten);
            } else if (Writable(RestoreOf(line.key))) {
                QVERIFY2(line.outcome == Outcome::Took, qPrintable(line.key + ": " + OutcomeText(line.outcome)));
            } else {
                QVERIFY2(line.outcome == Outcome::Unchanged, qPrintable(line.key + ": " + OutcomeText(line.outcome)));
            }
        }
        auto after = rig.Await(SettingsReader(rig.link).Read(), kReadMs);
        QVERIFY(after && after->settings);
        QStringList differing;
        for (const auto& d : Compare(*file, *after->settings))
            if (d.differs) differing << d.key;
        QCOMPARE(differing, QStringList{QStringLiteral("identity.unitId")});
    }

    // The unit answers the comparison's reads and three writes, then nothing:
    // those three are reported written, the fourth unanswered, the rest unsent.
    void silentUnitEndsTheRestoreWithAnAccount() {
        sim::FaultConfig faults;
        faults.silentAfter = FixedReadFrames() + 3;
        FleetRig rig({1}, faults);
        QVERIFY(rig.opened);
        rig.link.SetUnitId(1);
        auto read = rig.Await(SettingsReader(rig.link).Read(), kReadMs);
        QVERIFY(read && read->settings);
        QCOMPARE(read->frames, FixedReadFrames());

        UnitSettings file = *read->settings;
        Put(file, QStringLiteral("offsets.pan"), 500);                // write 1
        Put(file, PresetKey(3, "pan"), 4500);                         // write 2
        Put(file, PresetKey(7, "tilt"), -1200);                       // write 3
        Put(file, QStringLiteral("setup.heater"), 2);                 // write 4: unanswered
        Put(file, QStringLiteral("osd.name"), 0x13);                  // never sent
        Put(file, QStringLiteral("stepRates.panMax"), 9000);          // left out: factory page locked
        const RestorePlan plan = PlanRestore(file, *read->settings, {});
        QCOMPARE(int(plan.writes.size()), 5);

        auto report = rig.Await(SettingsRestorer(rig.link).Restore(file, *read->settings, {}), kReadMs);
        QVERIFY(report);
        QVERIFY(!report->completed);
        QCOMPARE(report->framesWritten, 4);
        QVERIFY2(report->error.contains("stopped answering"), qPrintable(report->error));
        QStringList got;
        for (const auto& l : report->lines)
            if (l.outcome != Outcome::Unchanged) got << l.key + "=" + OutcomeText(l.outcome);
        got.sort();
        QStringList expected{"offsets.pan=written", PresetKey(3, "pan") + "=written", PresetKey(7, "tilt") + "=written",
                             "setup.heater=no answer", "osd.name=not written", "stepRates.panMax=not written"};
        expected.sort();
        QCOMPARE(got.join(" "), expected.join(" "));
        for (const auto& l : report->lines) {
            if (l.key == QLatin1String("osd.name")) QVERIFY(l.reason.contains("ended before"));
            if (l.key == QLatin1String("stepRates.panMax")) QVERIFY(l.reason.contains("factory"));
        }
    }
};

QTEST_GUILESS_MAIN(TestFleetE2e)
#include "test_fleet_e2e.moc"
