/*
 * Works out which folders hold the program's data and finds a named file in them. The overloads
 * without an argument pass on the running program's folder. File lookup walks the folder list in
 * order and takes the first match, so a file in an earlier folder hides its namesake in a later
 * one.
 */
#include "widgets/program_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kvx {

namespace {
const QString kFolderName = QStringLiteral("kvx400");
}  // namespace

QString ProgramDataDir(const QString& programDir) {
    // From /usr/bin this gives /usr/share/kvx400 once cleanPath has folded the "..".
    const QString installed = QDir::cleanPath(programDir + QStringLiteral("/../share/") + kFolderName);
    return QFileInfo(installed).isDir() ? installed : QDir::cleanPath(programDir);
}

QString ProgramDataDir() { return ProgramDataDir(QCoreApplication::applicationDirPath()); }

QString UserDataFolder() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QLatin1Char('/') + kFolderName);
}

QStringList DataFolders(const QString& programDir) {
    const QString own = ProgramDataDir(programDir);
    QStringList folders;
    const auto add = [&folders, &own](const QString& folder) {
        const QString clean = QDir::cleanPath(folder);
        // Compared as cleaned text, so a folder reached through a symbolic link counts as a
        // different one.
        if (folders.contains(clean)) return;
        if (clean == own || QFileInfo(clean).isDir()) folders << clean;
    };
    add(UserDataFolder());
    add(own);
    // The first generic location is the user's own, added above.
    for (const QString& base : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        add(base + QLatin1Char('/') + kFolderName);
    return folders;
}

QStringList DataFolders() { return DataFolders(QCoreApplication::applicationDirPath()); }

QString ProgramDataFile(const QString& name) {
    if (QFileInfo(name).isAbsolute()) return name;
    for (const QString& folder : DataFolders()) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile()) return path;
    }
    return QDir(ProgramDataDir()).filePath(name);
}

}  // namespace kvx
