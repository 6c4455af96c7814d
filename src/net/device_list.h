#pragma once
// The serial devices the system knows, one line each: its path, what the
// system says it is, and its stable /dev/serial/by-id name (which survives
// re-plugging a USB adapter). kvx400 --list-devices and kvx400-cli list-devices.

#include <QStringList>

namespace kvx {

// Tab-separated fields per device; empty when there are none.
QStringList SerialDeviceLines();

}  // namespace kvx
