#include "status/settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace kvx {

PortSettings LoadSettingsFile(const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) WriteSettingsFile(path, PortSettings{1, 9600}, error);
    unsigned char bytes[6] = {};
    qint64 got = 0;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) got = std::max<qint64>(file.read(reinterpret_cast<char*>(bytes), 6), 0);
    // A field the file does not hold in full reads as 0.
    PortSettings s;
    s.PortNumber = got >= 2 ? qFromLittleEndian<std::int16_t>(bytes) : 0;
    s.BaudRate = got >= 6 ? qFromLittleEndian<std::int32_t>(bytes + 2) : 0;
    return s;
}

bool WriteSettingsFile(const QString& path, PortSettings settings, QString* error) {
    char bytes[6];
    qToLittleEndian(settings.PortNumber, bytes);
    qToLittleEndian(settings.BaudRate, bytes + 2);
    QFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes, 6) == 6 && file.flush();
    if (!ok && error) *error = file.errorString();
    return ok;
}

PortSettings Repaired(PortSettings s) {
    if (s.PortNumber < 1 || s.PortNumber > 8) s.PortNumber = 1;
    if (s.BaudRate == 0) s.BaudRate = 9600;
    return s;
}

int BaudIndex(std::int32_t rate) {
    const auto it = std::find(kBaudRates.begin(), kBaudRates.end(), rate);
    return it == kBaudRates.end() ? -1 : static_cast<int>(it - kBaudRates.begin());
}

QString WindowTitle(PortSettings s, const QString& suffix) {
    return QStringLiteral("KVX-400 Remote Control Emulator Ver %1 Using COM%2 At %3%4")
        .arg(QString::number(double(ProgramVersion), 'f', 2))
        .arg(s.PortNumber)
        .arg(s.BaudRate)
        .arg(suffix);
}

}  // namespace kvx
