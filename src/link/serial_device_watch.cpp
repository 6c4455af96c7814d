#include "link/serial_device_watch.h"

#include <QDir>

#include <utility>

namespace kvx {

SerialDeviceWatch::SerialDeviceWatch(QObject* parent)
    : SerialDeviceWatch(&SystemSerialDevices,
                        {QStringLiteral("/dev"), QStringLiteral("/dev/serial"), QStringLiteral("/dev/serial/by-id")},
                        parent) {}

SerialDeviceWatch::SerialDeviceWatch(Lister lister, QStringList folders, QObject* parent)
    : QObject(parent), lister_(std::move(lister)), folders_(std::move(folders)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &SerialDeviceWatch::Relist);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
    WatchFolders();
    devices_ = lister_();
}

// A folder that was not there before is watched now; what appeared in it
// before the watch began is listed by the look that follows.
void SerialDeviceWatch::WatchFolders() {
    const QStringList watched = watcher_.directories();
    QStringList fresh;
    for (const QString& f : std::as_const(folders_))
        if (!watched.contains(f) && QDir(f).exists()) fresh << f;
    if (!fresh.isEmpty()) watcher_.addPaths(fresh);
}

void SerialDeviceWatch::Relist() {
    WatchFolders();
    auto now = lister_();
    if (now == devices_) return;
    devices_ = std::move(now);
    emit changed();
}

}  // namespace kvx
