#pragma once
// SerialDeviceWatch: the serial devices present, listed again when an adapter
// is plugged in or pulled out. The folders where device nodes and their by-id
// links appear are watched (inotify, through QFileSystemWatcher): nothing runs
// while nothing changes. A burst of changes (udev makes the node, then the
// folders, then the link) is listed once, a moment after it settles; a watched
// folder that appears later (/dev/serial/by-id with the first adapter) is
// watched from then on.
//   SerialDeviceWatch watch;                       // the system's devices
//   connect(&watch, &SerialDeviceWatch::changed, ...); watch.Devices()
//   SerialDeviceWatch watch(lister, {dir.path()});  // a test's own folder

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

#include "link/serial_devices.h"

namespace kvx {

class SerialDeviceWatch : public QObject {
    Q_OBJECT
public:
    using Lister = std::function<std::vector<SerialDevice>()>;
    static constexpr int kSettleMs = 300;

    // The system's devices, watched in /dev, /dev/serial and /dev/serial/by-id.
    explicit SerialDeviceWatch(QObject* parent = nullptr);
    SerialDeviceWatch(Lister lister, QStringList folders, QObject* parent = nullptr);

    const std::vector<SerialDevice>& Devices() const { return devices_; }
    // The folders watched now (those of the list that exist).
    QStringList Watched() const { return watcher_.directories(); }

signals:
    // The list differs from the one before.
    void changed();

private:
    void WatchFolders();
    void Relist();

    Lister lister_;
    QStringList folders_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    std::vector<SerialDevice> devices_;
};

}  // namespace kvx
