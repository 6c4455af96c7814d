#pragma once
// Who holds a serial device that will not open: the process named in a lock
// file of the UUCP convention (LCK..ttyUSB0 in /var/lock or /run/lock, which
// Qt's serial port, minicom and others write), else a process that has the
// device open (found in /proc, as fuser does; only processes we may look at).
//   const auto pid = DeviceHolder(QStringLiteral("/dev/ttyUSB0"));
//   if (pid) qInfo() << "in use by" << *pid << ProcessName(*pid);

#include <QString>

#include <optional>

namespace kvx {

// `device` as resolved (a canonical path); nullopt when no holder is found.
std::optional<qint64> DeviceHolder(const QString& device);
// The command name of a running process ("minicom"), empty when unknown.
QString ProcessName(qint64 pid);
// "in use by process 1234 (minicom)", or "in use by another program".
QString InUseText(const QString& device);

}  // namespace kvx
