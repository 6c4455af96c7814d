#pragma once
// The serial devices present, as the Port menu and --list-devices show them:
// each under its /dev/serial/by-id name where udev gave it one (that name
// survives re-plugging an adapter, where /dev/ttyUSB0 may come back as
// ttyUSB1), those with such a name first; with what the system says it is.
//   for (const SerialDevice& d : SystemSerialDevices()) ... d.path, d.Caption()

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kvx {

struct SerialDevice {
    QString path;            // the name to open: the by-id link where there is one
    QString systemLocation;  // the device node, e.g. /dev/ttyUSB0
    QString description;
    QString manufacturer;
    QString serialNumber;
    QString vidPid;  // "0403:6001", empty where the system does not know it

    bool HasStableName() const { return path != systemLocation; }
    // One line of a menu: the name, the description and the VID:PID.
    QString Caption() const;
    // One line of --list-devices: every field the system knows, tab-separated.
    QString ListLine() const;
    bool operator==(const SerialDevice&) const = default;
};

// `ports` (as the system enumerates them, path = system location) under the
// by-id links of `byIdFolder` that resolve to them; ordered: the ones with a
// by-id name first, by that name, then the others by their node.
std::vector<SerialDevice> NameSerialDevices(std::vector<SerialDevice> ports, const QString& byIdFolder);

// The devices of this system (QSerialPortInfo) under their /dev/serial/by-id names.
std::vector<SerialDevice> SystemSerialDevices();

// The same device under two names (a by-id link and its node): whether `a` and
// `b` resolve to one file. Names that do not exist (network endpoints, a
// device unplugged) are compared as written.
bool SameDevice(const QString& a, const QString& b);

}  // namespace kvx
