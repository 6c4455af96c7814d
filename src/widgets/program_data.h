#pragma once
// Where the program's data files are: help files, camera control lists, the
// licence. Built, they sit beside the program (kvx_add_data_files() in
// cmake/kvx.cmake copies them there); installed, in share/kvx400 beside the
// program's bin folder.
//   QFile help(ProgramDataFile(QStringLiteral("Camera Help.RTF")));
//   QDir(ProgramDataDir()).entryList({QStringLiteral("*.CCL")}, QDir::Files);

#include <QString>

namespace kvx {

// For the running program (QCoreApplication::applicationDirPath()).
QString ProgramDataDir();
// For a program in `programDir`: its ../share/kvx400 when that folder exists,
// else `programDir` itself.
QString ProgramDataDir(const QString& programDir);
QString ProgramDataFile(const QString& name);

}  // namespace kvx
