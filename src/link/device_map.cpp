#include "link/device_map.h"

#include <QRegularExpression>

#include "link/network_endpoint.h"

namespace kvx {

bool DeviceMap::AddMapping(const QString& value, QString* error) {
    static const QRegularExpression form(QStringLiteral("^COM(\\d+)=(.+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(value);
    if (!m.hasMatch()) {
        *error = QStringLiteral("--device \"%1\": expected COMn=PATH, for example COM1=/dev/ttyUSB0 or COM1=tcp://10.0.0.5:4001").arg(value);
        return false;
    }
    bool ok = false;
    const int port = m.captured(1).toInt(&ok);
    if (!ok || port < kFirstPort || port > kLastPort) {
        *error = QStringLiteral("--device \"%1\": port number %2 is outside 1..8").arg(value, m.captured(1));
        return false;
    }
    const QString device = m.captured(2);
    if (IsNetworkDevice(device)) {
        QString why;
        if (!ParseNetworkEndpoint(device, &why)) {
            *error = QStringLiteral("--device \"%1\": %2").arg(value, why);
            return false;
        }
    }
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
    if (Valid(port) && !picked_[i].isEmpty()) return picked_[i];
    if (Valid(port) && !mapped_[i].isEmpty()) return mapped_[i];
    const QString env = qEnvironmentVariable(qPrintable(QStringLiteral("KVX400_COM%1").arg(port)));
    if (!env.isEmpty()) return env;
    if (Valid(port) && !kept_[i].isEmpty()) return kept_[i];
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

}  // namespace kvx
