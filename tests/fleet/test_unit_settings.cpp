// The unit settings file and the comparison: what a file must hold to be read,
// a round trip that keeps every value, differences first, and the restore
// plan's order and what it leaves out.
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include "fleet/settings_restore.h"
#include "fleet/unit_settings.h"

using namespace kvx;
using namespace kvx::fleet;

namespace {

// Builds a setting with the key in both of its first two fields. Without a third argument the wire
// value is Undefined, which means there is none and the plain value counts; a JSON null would be
// something else.
Setting S(const char* key, QJsonValue value, QJsonValue wire = QJsonValue(QJsonValue::Undefined)) {
    return Setting{QString::fromLatin1(key), QString::fromLatin1(key), std::move(value), std::move(wire)};
}

// Wraps a settings list in a complete file. The default head is valid, so a row that passes only
// settings can fail on those alone; rows that test the head pass an empty list for the same
// reason.
QByteArray File(const QByteArray& settings, const QByteArray& head = R"("format": "kvx400 unit settings", "version": 1)") {
    return "{" + head + R"(, "settings": )" + settings + "}";
}

}  // namespace

// No unit takes part here: settings are built in memory with S, and files go to a temporary
// directory. The tests cover reading and writing the file, then the comparison, then the plan made
// from two sets of settings.
class TestUnitSettings : public QObject {
    Q_OBJECT
private slots:
    void badFilesAreNamed_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("said");
        QTest::newRow("not JSON") << QByteArray("{\"format\": ") << "not JSON";
        // Valid JSON, but a list at the top, so it gets another message than broken JSON.
        QTest::newRow("a list") << QByteArray("[1, 2]") << "not one JSON object";
        QTest::newRow("another format") << File("[]", R"("format": "something else", "version": 1)") << "\"format\"";
        QTest::newRow("newer version") << File("[]", R"("format": "kvx400 unit settings", "version": 2)") << "newer";
        QTest::newRow("no version") << File("[]", R"("format": "kvx400 unit settings")") << "\"version\"";
        QTest::newRow("no settings") << QByteArray(R"({"format": "kvx400 unit settings", "version": 1})") << "\"settings\"";
        // With no key to name it by, the message gives the setting's place, counted from 1. The
        // next row has a key and is named by it.
        QTest::newRow("a setting without key") << File(R"([{"value": 1}])") << "setting 1 has no \"key\"";
        QTest::newRow("a setting without value") << File(R"([{"key": "offsets.pan"}])") << "\"offsets.pan\" has no \"value\"";
        // A repeated key is refused, rather than one of the values winning silently.
        QTest::newRow("a key twice") << File(R"([{"key": "a", "value": 1}, {"key": "a", "value": 2}])") << "given twice";
    }
    void badFilesAreNamed() {
        QFETCH(QByteArray, text);
        QFETCH(QString, said);
        QString error;
        QVERIFY(!FromJson(text, &error));
        // Only the telling part of the message is compared, so the wording around it can change.
        QVERIFY2(error.contains(said), qPrintable(error));
    }

    // The settings cover the shapes a file may hold: a number or text with a wire value, arrays,
    // nested arrays with a boolean, and a value with no wire value at all.
    void roundTripKeepsEveryValue() {
        UnitSettings s;
        s.address = 7;
        s.controller = QStringLiteral("KVX-100");
        s.saved = QStringLiteral("2026-01-02T03:04:05Z");
        s.Set(S("offsets.pan", 12.34, 1234));
        s.Set(S("setup.heater", QStringLiteral("Full Power"), 2));
        s.Set(S("preset.05.lens", QJsonArray{1, 2, 3, 255}));
        s.Set(S("tour.1", QJsonArray{QJsonArray{5, 10, 1, true}}, QJsonArray{QJsonArray{0x45, 0x8A}}));
        s.Set(S("identity.unitId", 7));
        QString error;
        const auto back = FromJson(ToJson(s), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->address, 7);
        QCOMPARE(back->controller, QStringLiteral("KVX-100"));
        QCOMPARE(back->saved, s.saved);
        // Checked before the loop, which indexes both lists by the same position and would
        // otherwise run past a shorter one. The loop thus checks the order as well.
        QCOMPARE(int(back->Settings().size()), 5);
        for (std::size_t i = 0; i < s.Settings().size(); ++i) {
            QCOMPARE(back->Settings()[i].key, s.Settings()[i].key);
            QCOMPARE(back->Settings()[i].value, s.Settings()[i].value);
            // For the settings without a wire value this needs Undefined back, as QJsonValue does
            // not hold null equal to it.
            QCOMPARE(back->Settings()[i].wire, s.Settings()[i].wire);
        }
        QCOMPARE(CountDifferences(Compare(*back, s)), 0);
        QCOMPARE(back->Int(QStringLiteral("offsets.pan")), 1234);  // the wire value
    }

    void savingReplacesWholeFilesOnly() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("unit.json"));
        UnitSettings s;
        s.Set(S("setup.commTimeout", 5));
        QString error;
        QVERIFY2(SaveSettingsFile(s, path, &error), qPrintable(error));
        // Same key with a new value: the second save must replace the 5 in the existing file with
        // 9.
        s.Set(S("setup.commTimeout", 9));
        QVERIFY(SaveSettingsFile(s, path, &error));
        const auto back = LoadSettingsFile(path, &error);
        QVERIFY(back);
        QCOMPARE(back->Int(QStringLiteral("setup.commTimeout")), 9);
        // Nowhere to write: the reason, and nothing left behind.
        const QString nowhere = dir.filePath(QStringLiteral("missing/unit.json"));
        QVERIFY(!SaveSettingsFile(s, nowhere, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(nowhere));
        // The listing also shows that neither the two good saves nor the failed one left a
        // temporary file beside unit.json.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("unit.json")});
    }

    void differencesComeFirst() {
        UnitSettings file, unit;
        file.Set(S("offsets.pan", 1.0, 100));
        file.Set(S("offsets.tilt", 2.0, 200));
        file.Set(S("setup.heater", QStringLiteral("Share Power"), 1));
        // Only the file has this one, and the unit does not report it. It is listed but does not
        // count as a difference.
        file.Set(S("osd.siteName", QStringLiteral("MAST 3")));
        unit.Set(S("offsets.pan", 1.0, 100));
        unit.Set(S("setup.heater", QStringLiteral("Full Power"), 2));
        // The shown value differs but the wire value is the same: no difference.
        unit.Set(S("offsets.tilt", 2.004, 200));
        // Only the unit has this one. It does count, and the file's side is shown as a dash.
        unit.Set(S("setup.commTimeout", 5));
        const auto rows = Compare(file, unit);
        QStringList order;
        for (const auto& r : rows) order << r.key + (r.differs ? "*" : "");
        // A star marks a row that differs. Within each group the file's order is kept, with what
        // only the unit has after it: setup.heater (1 against 2) and then setup.commTimeout,
        // followed by the three rows that do not differ.
        QCOMPARE(order, (QStringList{"setup.heater*", "setup.commTimeout*", "offsets.pan", "offsets.tilt", "osd.siteName"}));
        QCOMPARE(CountDifferences(rows), 2);
        QCOMPARE(rows[1].fileText, QStringLiteral("-"));
        QCOMPARE(rows[4].unitText, QStringLiteral("(not reported)"));
        QVERIFY(ComparisonText(rows, "u.json").startsWith("2 differences between u.json and the unit\n"));
    }

    // What is written, in which order, and what is left out without the options.
    void restorePlan_data() {
        // steps holds the first key of each write, in the order sent; leftOut holds the sorted
        // keys that are refused.
        QTest::addColumn<bool>("everything");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("leftOut");
        // The order is the plan's own: the unit ID is the first key set below and the last one
        // written. Settings that need a move come after those that do not. tour.1 stands twice
        // because it takes two writes. The firmware revision is left out even with all options on.
        QTest::newRow("all allowed") << true
                                     << QStringList{"mechanics.normalReverse", "offsets.pan", "preset.02.pan", "tour.1",
                                                    "tour.1", "setup.heater", "softLimit.up", "preset.02.lens",
                                                    "identity.unitId"}
                                     << QStringList{"firmware.revision"};
        QTest::newRow("nothing allowed")
            << false << QStringList{"offsets.pan", "preset.02.pan", "tour.1", "tour.1", "setup.heater"}
            << QStringList{"mechanics.normalReverse", "softLimit.up", "preset.02.lens", "identity.unitId",
                           "firmware.revision"};
    }
    void restorePlan() {
        QFETCH(bool, everything);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, leftOut);
        UnitSettings file, unit;
        // Puts one key into both sets, with the file's value first and the unit's second. There is
        // no wire value, so these values are what is compared.
        auto both = [&](const char* key, QJsonValue f, QJsonValue u) {
            file.Set(S(key, f));
            unit.Set(S(key, u));
        };
        both("identity.unitId", 4, 3);
        both("firmware.revision", "3.10", "3.11");
        both("setup.heater", 2, 1);
        both("softLimit.up", 60, 80);
        both("preset.02.lens", QJsonArray{1, 2, 3, 4}, QJsonArray{0, 0, 0, 0});
        both("preset.02.pan", 100, 0);
        both("preset.02.tilt", 0, 0);
        // The file has one entry and the unit none, which gives the payloads 0x50, 0 to clear and
        // 0x52, 0, 1, 2 for the entry; its last two bytes are the entry itself.
        both("tour.1", QJsonArray{QJsonArray{1, 2}}, QJsonArray{});
        both("offsets.pan", 10, 0);
        both("offsets.tilt", 0, 0);
        both("mechanics.normalReverse", 3, 0);
        // Equal on both sides, so it is expected neither among the writes nor among what is left
        // out.
        both("setup.commTimeout", 5, 5);
        RestoreOptions o;
        // One flag sets all three permissions, so the rows test all or none of them, not each
        // alone.
        o.factoryUnlocked = o.allowMoves = o.writeIdentity = everything;
        const RestorePlan plan = PlanRestore(file, unit, o);
        QStringList got;
        for (const auto& w : plan.writes) got << w.keys.front();
        QCOMPARE(got, steps);
        QStringList out;
        for (const auto& [key, why] : plan.leftOut) {
            out << key;
            QVERIFY(!why.isEmpty());
        }
        // The order of what is left out does not matter, so both lists are sorted. The writes
        // above are compared unsorted, because their order is part of the result.
        out.sort();
        leftOut.sort();
        QCOMPARE(out, leftOut);
        // The tour goes as a clear and then its entries, to the file's tour.
        for (const auto& w : plan.writes) {
            if (w.keys.front() != QLatin1String("tour.1")) continue;
            QVERIFY(w.payload == std::vector<std::uint8_t>({0x50, 0}) || w.payload == std::vector<std::uint8_t>({0x52, 0, 1, 2}));
        }
        // A position-set setting moves the unit first.
        for (const auto& w : plan.writes)
            QCOMPARE(!w.moveFirst.empty(), w.keys.front() == "softLimit.up" || w.keys.front() == "preset.02.lens");
    }
};

QTEST_GUILESS_MAIN(TestUnitSettings)
#include "test_unit_settings.moc"
