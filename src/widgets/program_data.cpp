#include "widgets/program_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kvx {

QString ProgramDataDir(const QString& programDir) {
    const QString installed = QDir::cleanPath(programDir + QStringLiteral("/../share/kvx400"));
    return QFileInfo(installed).isDir() ? installed : QDir::cleanPath(programDir);
}

QString ProgramDataDir() { return ProgramDataDir(QCoreApplication::applicationDirPath()); }

QString ProgramDataFile(const QString& name) { return QDir(ProgramDataDir()).filePath(name); }

}  // namespace kvx
