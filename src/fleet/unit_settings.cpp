/*
 * Keeps a unit's settings as an ordered list with one entry per key, turns that list into JSON and
 * back, and sets a file's list against a unit's. Saving runs through ToJson() into a QSaveFile;
 * loading runs through FromJson(), which builds a fresh UnitSettings with Set() and gives nothing
 * back once a check fails. Compare() pairs the two lists by key with Find(), judges by Canonical()
 * and takes the treatment of each row from RestoreOf(). CountDifferences() and ComparisonText()
 * then work on those rows alone.
 */
#include "fleet/unit_settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace kvx::fleet {

namespace {

bool StartsWith(const QString& key, const char* prefix) { return key.startsWith(QLatin1String(prefix)); }

}  // namespace

// Decides from the key's text alone, so a key means the same whether it came from a file or a
// unit. A key that no rule matches falls through to Write; a new group that must not simply be
// written needs its own line here.
Restore RestoreOf(const QString& key) {
    if (key == QLatin1String("identity.unitId")) return Restore::Identity;
    if (StartsWith(key, "firmware.") || StartsWith(key, "centre.") || StartsWith(key, "unit.")) return Restore::ReadOnly;
    if (StartsWith(key, "softLimit.")) return Restore::AtPosition;
    // Only the lens part of a preset depends on where the unit stands: "preset.05.lens" is
    // AtPosition, while any other "preset.05." key goes on to Write.
    if (StartsWith(key, "preset.") && key.endsWith(QLatin1String(".lens"))) return Restore::AtPosition;
    if (StartsWith(key, "stepRates.") || StartsWith(key, "mechanics.") || StartsWith(key, "encoder."))
        return Restore::Factory;
    if (key == QLatin1String("osd.siteName")) return Restore::WriteOnly;
    return Restore::Write;
}

QString RestoreText(Restore restore) {
    switch (restore) {
    case Restore::Write:
        return QStringLiteral("written");
    case Restore::Factory:
        return QStringLiteral("factory setting");
    case Restore::AtPosition:
        return QStringLiteral("taken where the unit stands");
    case Restore::ReadOnly:
        return QStringLiteral("reading");
    case Restore::Identity:
        return QStringLiteral("unit ID");
    case Restore::WriteOnly:
        return QStringLiteral("never reported by the unit");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new one is not handled.
    return {};
}

// Works on the shown value, not the wire value, so two settings can read alike here and still
// differ in Compare(). Null and undefined values give "-", the same mark Compare() uses for a
// missing side.
QString Setting::Text() const {
    if (value.isString()) return value.toString();
    if (value.isBool()) return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    if (value.isDouble()) {
        const double d = value.toDouble();
        // JSON numbers are doubles, so whole ones are recognised by a round trip through qint64:
        // 150 prints as "150", 1.5 as "1.50".
        if (d == double(qint64(d))) return QString::number(qint64(d));
        return QString::number(d, 'f', 2);
    }
    if (value.isArray() || value.isObject()) {
        const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
    }
    return QStringLiteral("-");
}

// The linear search keeps keys unique and the order that of first insertion, which the file and
// the comparison both follow. Appending can move the vector's storage, so pointers from an earlier
// Find() must not be used after a Set().
void UnitSettings::Set(Setting setting) {
    for (auto& s : settings_) {
        if (s.key == setting.key) {
            s = std::move(setting);
            return;
        }
    }
    settings_.push_back(std::move(setting));
}

const Setting* UnitSettings::Find(const QString& key) const {
    for (const auto& s : settings_)
        if (s.key == key) return &s;
    return nullptr;
}

// QJsonValue::toInt() gives 0 for anything but a whole number, so text or a canonical 1.5 gives 0
// just as a missing key does. With value 1.5 and wire 150 the result is 150.
int UnitSettings::Int(const QString& key) const {
    const Setting* s = Find(key);
    return s ? s->Canonical().toInt() : 0;
}

QByteArray ToJson(const UnitSettings& settings) {
    QJsonObject root;
    root[QStringLiteral("format")] = QLatin1String(kFileFormat);
    root[QStringLiteral("version")] = kFileVersion;
    if (!settings.saved.isEmpty()) root[QStringLiteral("saved")] = settings.saved;
    if (!settings.program.isEmpty()) root[QStringLiteral("program")] = settings.program;
    QJsonObject unit;
    unit[QStringLiteral("address")] = settings.address;
    unit[QStringLiteral("controller")] = settings.controller;
    root[QStringLiteral("unit")] = unit;
    QJsonArray list;
    for (const auto& s : settings.Settings()) {
        QJsonObject o;
        o[QStringLiteral("key")] = s.key;
        o[QStringLiteral("caption")] = s.caption;
        o[QStringLiteral("value")] = s.value;
        // Left out when undefined, so that reading the file back gives a setting whose Canonical()
        // is again its value.
        if (!s.wire.isUndefined()) o[QStringLiteral("wire")] = s.wire;
        list.append(o);
    }
    root[QStringLiteral("settings")] = list;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks run from the outside in: JSON, object, format, version, list, then each entry. The result
// is handed out only after the last entry passed, so a caller never sees a half-read list. error
// may be null.
std::optional<UnitSettings> FromJson(const QByteArray& text, QString* error) {
    auto fail = [error](const QString& why) -> std::optional<UnitSettings> {
        if (error) *error = why;
        return std::nullopt;
    };
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not JSON: %1 at byte %2").arg(parse.errorString()).arg(parse.offset));
    if (!doc.isObject()) return fail(QStringLiteral("not a unit settings file: the text is not one JSON object"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFileFormat))
        return fail(QStringLiteral("not a unit settings file: \"format\" is not \"%1\"").arg(QLatin1String(kFileFormat)));
    const QJsonValue version = root.value(QStringLiteral("version"));
    // toInt() turns a fraction such as 1.5 into 0, so the one test against 1 refuses fractions,
    // zero and negative numbers.
    if (!version.isDouble() || version.toInt() < 1)
        return fail(QStringLiteral("\"version\" is missing or not a whole number"));
    if (version.toInt() > kFileVersion)
        return fail(QStringLiteral("version %1 is newer than this program reads (%2)").arg(version.toInt()).arg(kFileVersion));
    const QJsonValue list = root.value(QStringLiteral("settings"));
    if (!list.isArray()) return fail(QStringLiteral("\"settings\" is missing or not a list"));

    UnitSettings out;
    const QJsonObject unit = root.value(QStringLiteral("unit")).toObject();
    // A missing address becomes -1, the value UnitSettings starts with; these descriptive fields
    // are optional and never make the read fail.
    out.address = unit.value(QStringLiteral("address")).toInt(-1);
    out.controller = unit.value(QStringLiteral("controller")).toString();
    out.saved = root.value(QStringLiteral("saved")).toString();
    out.program = root.value(QStringLiteral("program")).toString();
    QSet<QString> seen;
    const QJsonArray items = list.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // An entry that is not an object becomes an empty one here and is refused just below for
        // having no key. Messages count entries from 1.
        const QJsonObject o = items[i].toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        if (key.isEmpty()) return fail(QStringLiteral("setting %1 has no \"key\"").arg(i + 1));
        // Refused here because Set() would quietly let the second entry replace the first.
        if (seen.contains(key)) return fail(QStringLiteral("setting \"%1\" is given twice").arg(key));
        seen.insert(key);
        // Tests for presence, not content: a "value" of null is accepted.
        if (!o.contains(QStringLiteral("value")))
            return fail(QStringLiteral("setting \"%1\" has no \"value\"").arg(key));
        Setting s;
        s.key = key;
        s.caption = o.value(QStringLiteral("caption")).toString(key);
        s.value = o.value(QStringLiteral("value"));
        if (o.contains(QStringLiteral("wire"))) s.wire = o.value(QStringLiteral("wire"));
        out.Set(std::move(s));
    }
    return out;
}

bool SaveSettingsFile(const UnitSettings& settings, const QString& path, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QByteArray bytes = ToJson(settings);
    // A short write skips commit(), so the target file is not replaced. The error text is read
    // before cancelWriting(), which sets a message of its own.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

std::optional<UnitSettings> LoadSettingsFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    // A settings file is a few tens of kilobytes; anything far larger is not one.
    constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    // Tested before readAll(), so an oversized file is never brought into memory.
    if (file.size() > kMaxFileBytes) {
        if (error) *error = QStringLiteral("too large for a unit settings file (%1 bytes)").arg(file.size());
        return std::nullopt;
    }
    return FromJson(file.readAll(), error);
}

std::vector<Difference> Compare(const UnitSettings& file, const UnitSettings& unit) {
    std::vector<Difference> rows;
    // Builds one row; at least one of f and u must be non-null. With both present the caption is
    // the file's.
    auto row = [](const Setting* f, const Setting* u) {
        const Setting& any = f ? *f : *u;
        Difference d;
        d.key = any.key;
        d.caption = any.caption;
        d.restore = RestoreOf(any.key);
        d.fileText = f ? f->Text() : QStringLiteral("-");
        if (u) {
            d.unitText = u->Text();
        } else if (d.restore == Restore::WriteOnly) {
            d.unitText = QStringLiteral("(not reported)");
        } else {
            d.unitText = QStringLiteral("-");
        }
        // For other settings a side that is missing counts as a difference. Two present sides are
        // equal only if their canonical values are, so a wire value on one side is held against a
        // plain value on the other.
        if (d.restore == Restore::WriteOnly) d.differs = false;
        else d.differs = !(f && u && f->Canonical() == u->Canonical());
        return d;
    };
    for (const auto& f : file.Settings()) rows.push_back(row(&f, unit.Find(f.key)));
    for (const auto& u : unit.Settings())
        if (!file.Find(u.key)) rows.push_back(row(nullptr, &u));
    // The stable form keeps the order within both parts. If the file has a, b, c and the unit has
    // b with another value, the same c, and d, the rows a, b, c, d become a, b, d, c.
    std::stable_partition(rows.begin(), rows.end(), [](const Difference& d) { return d.differs; });
    return rows;
}

int CountDifferences(const std::vector<Difference>& rows) {
    return int(std::count_if(rows.begin(), rows.end(), [](const Difference& d) { return d.differs; }));
}

QString ComparisonText(const std::vector<Difference>& rows, const QString& fileName) {
    // The starting widths are the lengths of the headings "setting", "file" and "unit". Values
    // count for at most 40 characters; a longer one is still printed whole and pushes the rest of
    // its own line to the right.
    qsizetype keyWidth = 7, fileWidth = 4, unitWidth = 4;
    for (const auto& r : rows) {
        keyWidth = std::max(keyWidth, r.key.size());
        fileWidth = std::max(fileWidth, std::min<qsizetype>(r.fileText.size(), 40));
        unitWidth = std::max(unitWidth, std::min<qsizetype>(r.unitText.size(), 40));
    }
    const int n = CountDifferences(rows);
    // The noun and the file name go in with one arg() call, so a "%2" inside a file name is not
    // taken for a placeholder.
    QString out = QStringLiteral("%1 %2 between %3 and the unit\n")
                      .arg(n)
                      .arg(n == 1 ? QStringLiteral("difference") : QStringLiteral("differences"), fileName);
    auto line = [&](const QString& mark, const QString& key, const QString& f, const QString& u) {
        out += QStringLiteral("%1 %2  %3  %4\n")
                   .arg(mark, -1)
                   .arg(key, -int(keyWidth))
                   .arg(f, -int(fileWidth))
                   .arg(u);
    };
    line(QStringLiteral(" "), QStringLiteral("setting"), QStringLiteral("file"), QStringLiteral("unit"));
    for (const auto& r : rows) line(r.differs ? QStringLiteral("*") : QStringLiteral(" "), r.key, r.fileText, r.unitText);
    return out;
}

}  // namespace kvx::fleet
