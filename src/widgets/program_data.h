#pragma once
// Where the program's data files are: help files, camera control lists, the
// licence. Built, they sit beside the program (kvx_add_data_files() in
// cmake/kvx.cmake copies them there); installed, in share/kvx400 beside the
// program's bin folder. A user adds control lists (and may replace a help
// file) in the user's own data folder, $XDG_DATA_HOME/kvx400
// (~/.local/share/kvx400), which comes first; after the program's own folder
// come the other system data folders ($XDG_DATA_DIRS, each with /kvx400), where
// an administrator can add files for every user.
//   QFile help(ProgramDataFile(QStringLiteral("Camera Help.RTF")));
//   for (const QString& folder : DataFolders()) QDir(folder).entryList({QStringLiteral("*.CCL")}, QDir::Files);

#include <QString>
#include <QStringList>

namespace kvx {

// For the running program (QCoreApplication::applicationDirPath()).
QString ProgramDataDir();
// For a program in `programDir`: its ../share/kvx400 when that folder exists,
// else `programDir` itself.
QString ProgramDataDir(const QString& programDir);

// The user's data folder, whether it exists or not.
QString UserDataFolder();
// Every folder data is looked for in, first to last, each once: the user's,
// the program's own, the system's. Folders that do not exist are left out,
// except the program's own.
QStringList DataFolders();
QStringList DataFolders(const QString& programDir);

// The first of DataFolders() that holds `name`; the program's own folder when
// none does. An absolute path is taken as it stands.
QString ProgramDataFile(const QString& name);

}  // namespace kvx
