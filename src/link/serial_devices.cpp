/*
 * Lists the serial ports Qt finds and gives each the name it should be opened by.
 * SystemSerialDevices copies the port details and passes them to NameSerialDevices, which matches
 * by-id links to nodes by their resolved paths and sorts the result. Caption and ListLine then
 * format one entry as text.
 */
#include "link/serial_devices.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

namespace kvx {

namespace {

// Qt returns an empty path for a file that does not exist. Keeping the given name stops two
// different absent devices from comparing equal in SameDevice.
QString Canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

}  // namespace

QString SerialDevice::Caption() const {
    QStringList parts{HasStableName() ? QFileInfo(path).fileName() : path};
    if (!description.isEmpty()) parts << description;
    if (!vidPid.isEmpty()) parts << vidPid;
    return parts.join(QStringLiteral("  "));
}

QString SerialDevice::ListLine() const {
    QStringList fields{systemLocation, description.isEmpty() ? QStringLiteral("(no description)") : description};
    // From here on an unknown field is left out, not left blank, so only the first two columns
    // have a fixed meaning.
    if (!manufacturer.isEmpty()) fields << manufacturer;
    if (!serialNumber.isEmpty()) fields << QStringLiteral("serial ") + serialNumber;
    if (!vidPid.isEmpty()) fields << vidPid;
    if (HasStableName()) fields << path;
    return fields.join(QLatin1Char('\t'));
}

std::vector<SerialDevice> NameSerialDevices(std::vector<SerialDevice> ports, const QString& byIdFolder) {
    // QDir::System is needed because the links lead to device nodes, not regular files. Sorting by
    // name settles which link wins when several resolve to one node: the first.
    const auto links =
        QDir(byIdFolder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (SerialDevice& port : ports) {
        // Without a matching link, path stays equal to systemLocation, which is how HasStableName
        // tells the two cases apart.
        port.path = port.systemLocation;
        const QString node = Canonical(port.systemLocation);
        for (const QFileInfo& link : links) {
            if (link.canonicalFilePath() == node) {
                port.path = link.absoluteFilePath();
                break;
            }
        }
    }
    std::stable_sort(ports.begin(), ports.end(), [](const SerialDevice& a, const SerialDevice& b) {
        if (a.HasStableName() != b.HasStableName()) return a.HasStableName();
        // Names compare as text, so /dev/ttyS10 comes before /dev/ttyS2.
        return a.path < b.path;
    });
    return ports;
}

std::vector<SerialDevice> SystemSerialDevices() {
    std::vector<SerialDevice> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice d;
        d.systemLocation = info.systemLocation();
        d.description = info.description();
        d.manufacturer = info.manufacturer();
        d.serialNumber = info.serialNumber();
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            d.vidPid = QStringLiteral("%1:%2")
                           .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                           .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
        ports.push_back(d);
    }
    return NameSerialDevices(std::move(ports), QStringLiteral("/dev/serial/by-id"));
}

bool SameDevice(const QString& a, const QString& b) { return a == b || Canonical(a) == Canonical(b); }

}  // namespace kvx
