/*
 * Keeps a picked, a mapped and a kept device for each port in separate arrays and chooses among
 * them only when DeviceFor is called. An empty string means unset, so storing one lets the next
 * source show through. AddMapping stores nothing until the form, the port number and any network
 * endpoint have passed. Slots are indexed by the port number itself, which leaves slot 0 unused.
 */
#include "link/device_map.h"

#include <optional>

#include "link/network_endpoint.h"

namespace kvx {

namespace {

// The number stays text so that an error message can quote it even when it does not fit an int.
struct Mapping {
    QString digits;
    QString device;
};

// COMn=PATH, "COM" in any case, n one or more digits 0-9, PATH not empty and on
// one line (a single line end after it is dropped). Read by hand: a pattern
// engine for this one form would cost the program more at start than the form.
std::optional<Mapping> ReadMapping(const QString& value) {
    if (!value.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) return std::nullopt;
    qsizetype i = 3;
    while (i < value.size() && value[i] >= u'0' && value[i] <= u'9') ++i;
    // For "COM1=/dev/ttyUSB0" i stops at 4, on the '='; i == 3 means that no digit followed "COM".
    if (i == 3 || i >= value.size() || value[i] != u'=') return std::nullopt;
    QString device = value.mid(i + 1);
    if (device.endsWith(QLatin1Char('\n'))) device.chop(1);
    if (device.isEmpty() || device.contains(QLatin1Char('\n'))) return std::nullopt;
    return Mapping{value.mid(3, i - 3), device};
}

}  // namespace

bool DeviceMap::AddMapping(const QString& value, QString* error) {
    const auto m = ReadMapping(value);
    if (!m) {
        *error = QStringLiteral("--device \"%1\": expected COMn=PATH, for example COM1=/dev/ttyUSB0 or COM1=tcp://10.0.0.5:4001").arg(value);
        return false;
    }
    bool ok = false;
    // Leading zeros are accepted, so COM01 maps port 1; a number too large for int clears ok.
    const int port = m->digits.toInt(&ok);
    if (!ok || port < kFirstPort || port > kLastPort) {
        *error = QStringLiteral("--device \"%1\": port number %2 is outside 1..8").arg(value, m->digits);
        return false;
    }
    const QString device = m->device;
    if (IsNetworkDevice(device)) {
        QString why;
        if (!ParseNetworkEndpoint(device, &why)) {
            *error = QStringLiteral("--device \"%1\": %2").arg(value, why);
            return false;
        }
    }
    // A later mapping for the same port replaces the earlier one.
    mapped_[static_cast<std::size_t>(port)] = device;
    return true;
}

void DeviceMap::MapAll(const QString& device) {
    for (int port = kFirstPort; port <= kLastPort; ++port) mapped_[static_cast<std::size_t>(port)] = device;
}

void DeviceMap::Pick(int port, const QString& device) {
    if (Valid(port)) picked_[static_cast<std::size_t>(port)] = device;
}

void DeviceMap::SetKept(int port, const QString& device) {
    if (Valid(port)) kept_[static_cast<std::size_t>(port)] = device;
}

QString DeviceMap::DeviceFor(int port) const {
    const auto i = static_cast<std::size_t>(port);
    // Valid comes first because i is out of bounds for a port outside 1..8; such a port still
    // reaches the environment and the fallback name.
    if (Valid(port) && !picked_[i].isEmpty()) return picked_[i];
    if (Valid(port) && !mapped_[i].isEmpty()) return mapped_[i];
    const QString env = qEnvironmentVariable(qPrintable(QStringLiteral("KVX400_COM%1").arg(port)));
    if (!env.isEmpty()) return env;
    if (Valid(port) && !kept_[i].isEmpty()) return kept_[i];
    // Port numbers start at 1 and ttyS numbers at 0, so port 1 gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

}  // namespace kvx
