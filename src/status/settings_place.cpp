#include "status/settings_place.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "status/settings_file.h"

namespace kvx {

namespace {
QString FileIn(const QString& folder) {
    return QDir(QFileInfo(folder).absoluteFilePath()).filePath(QString::fromLatin1(kSettingsFileName));
}
}  // namespace

QString UserSettingsFolder() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/kvx400"));
}

SettingsPlace PlaceSettingsFile(const QString& chosen, const QString& working, const QString& fallback) {
    if (!chosen.isEmpty()) {
        QDir().mkpath(chosen);
        CreateSettingsFile(FileIn(chosen));  // a failure is said when the window loads it
        return {FileIn(chosen), {}};
    }
    const QString here = FileIn(working);
    QString why;
    // Whatever stands under the name in the working folder is the file (a
    // broken one is reported when it is read or written).
    if (CreateSettingsFile(here, &why) != Created::Failed) return {here, {}};
    QDir().mkpath(fallback);
    const QString there = FileIn(fallback);
    CreateSettingsFile(there);
    return {there, QStringLiteral("Settings file %1 could not be created (%2): port and baud are kept in %3")
                       .arg(here, why, there)};
}

}  // namespace kvx
