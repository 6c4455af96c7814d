#include "link/device_holder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace kvx {

namespace {

bool Running(qint64 pid) { return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }

// The lock file names for a device: the path below /dev with '/' as '_'
// ("pts_3", as Qt names it) and the bare name ("ttyUSB0", as most others do).
QStringList LockNames(const QString& device) {
    QString below = device;
    if (below.startsWith(QStringLiteral("/dev/"))) below.remove(0, 5);
    below.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList names{QStringLiteral("LCK..") + below};
    const QString bare = QStringLiteral("LCK..") + QFileInfo(device).fileName();
    if (!names.contains(bare)) names << bare;
    return names;
}

// The first line of a lock file holds the process id, as text (in binary only
// in lock files of long ago, which are not read here).
std::optional<qint64> PidInLockFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    bool ok = false;
    const qint64 pid = f.readLine(64).trimmed().toLongLong(&ok);
    if (!ok || !Running(pid)) return std::nullopt;
    return pid;
}

std::optional<qint64> PidWithDeviceOpen(const QString& device) {
    std::optional<qint64> self;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : pids) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok) continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            if (QFile::symLinkTarget(fds.filePath(fd)) != device) continue;
            // Our own descriptor counts only when no other process has one.
            if (pid != ::getpid()) return pid;
            self = pid;
            break;
        }
    }
    return self;
}

}  // namespace

std::optional<qint64> DeviceHolder(const QString& device) {
    for (const char* dir : {"/run/lock", "/var/lock", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp"}) {
        for (const QString& name : LockNames(device)) {
            const auto pid = PidInLockFile(QString::fromLatin1(dir) + QLatin1Char('/') + name);
            if (pid) return pid;
        }
    }
    return PidWithDeviceOpen(device);
}

QString ProcessName(qint64 pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(comm.readAll().trimmed());
}

QString InUseText(const QString& device) {
    const auto pid = DeviceHolder(device);
    if (!pid) return QStringLiteral("in use by another program");
    const QString name = ProcessName(*pid);
    return name.isEmpty() ? QStringLiteral("in use by process %1").arg(*pid)
                          : QStringLiteral("in use by process %1 (%2)").arg(*pid).arg(name);
}

}  // namespace kvx
