#pragma once
// A unit's settings as one list of named values, and the file that keeps them.
//
// Each setting has a key ("offsets.pan", "preset.05.lens"), a caption for people,
// the value as the pages show it (degrees, speeds, the option's caption) and,
// where the wire carries something else, the wire value beside it (hundredths
// of a degree, the settings byte). The wire value is what is compared and
// written back; the shown value is there to be read.
//
// The file is JSON, one object:
//   { "format": "kvx400 unit settings", "version": 1, "saved": "2026-...Z",
//     "program": "kvx400 1.0", "unit": { "address": 1, "controller": "KVX-400" },
//     "settings": [ { "key": "offsets.pan", "caption": "Pan offset (degrees)",
//                     "value": 1.5, "wire": 150 }, ... ] }
// It is written to a temporary name beside the target and renamed into place,
// so an interrupted save leaves any earlier file as it was and no part of a new one.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace kvx::fleet {

inline constexpr int kFileVersion = 1;
inline constexpr const char* kFileFormat = "kvx400 unit settings";

// How a setting goes back to a unit.
enum class Restore {
    Write,       // written with the frame its page sends
    Factory,     // a "Factory" page setting: written only while that page is unlocked
    AtPosition,  // the unit takes it from where it stands: written only when it may move there
    ReadOnly,    // a reading (firmware, resolver readings, the controller): compared, never written
    Identity,    // the unit ID: written last, and only when asked, since it changes the address
    WriteOnly,   // the unit never reports it (the site name): sent when the file has one, never compared
};
// How each key is restored, from the group it belongs to.
Restore RestoreOf(const QString& key);
QString RestoreText(Restore restore);

struct Setting {
    QString key;
    QString caption;
    QJsonValue value;  // as the pages show it
    QJsonValue wire = QJsonValue(QJsonValue::Undefined);  // on the wire, where it differs from value

    // What is compared and written: the wire value when there is one.
    QJsonValue Canonical() const { return wire.isUndefined() ? value : wire; }
    // The value as one line of text.
    QString Text() const;
};

class UnitSettings {
public:
    // The unit the settings came from: its address and controller model.
    int address = -1;
    QString controller;
    QString saved;    // when, ISO 8601 UTC
    QString program;  // which program and version wrote them

    const std::vector<Setting>& Settings() const { return settings_; }
    // Adds a setting, or replaces the one with the same key in place.
    void Set(Setting setting);
    const Setting* Find(const QString& key) const;
    // The canonical value as an integer (0 when missing).
    int Int(const QString& key) const;
    bool Empty() const { return settings_.empty(); }

private:
    std::vector<Setting> settings_;
};

QByteArray ToJson(const UnitSettings& settings);
// Nothing, with *error saying what is wrong and where, for text that is not a
// settings file of a version this program reads.
std::optional<UnitSettings> FromJson(const QByteArray& text, QString* error);

// Writes the file through a temporary name; false with the reason.
bool SaveSettingsFile(const UnitSettings& settings, const QString& path, QString* error);
std::optional<UnitSettings> LoadSettingsFile(const QString& path, QString* error);

// ---- comparison

struct Difference {
    QString key;
    QString caption;
    QString fileText;  // "-" where the side has no such setting
    QString unitText;
    bool differs = false;
    Restore restore = Restore::Write;
};

// Setting by setting, the file's value against the unit's: the differences
// first, each part in the file's order, then settings only the unit reports.
// A setting the unit never reports is shown but never a difference.
std::vector<Difference> Compare(const UnitSettings& file, const UnitSettings& unit);
int CountDifferences(const std::vector<Difference>& rows);
// The comparison as plain text, one setting a line, in aligned columns.
QString ComparisonText(const std::vector<Difference>& rows, const QString& fileName);

}  // namespace kvx::fleet
