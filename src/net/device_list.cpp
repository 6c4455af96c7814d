/*
 * Asks Qt for the serial ports and joins what it knows of each into one line, adding the by-id
 * links that lead to the same device.
 */
#include "net/device_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace kvx {

QStringList SerialDeviceLines() {
    QStringList lines;
    // System is needed because the links lead to device files. Where the directory is missing, the
    // list is empty and the ports are still reported.
    const auto links = QDir(QStringLiteral("/dev/serial/by-id"))
                           .entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const auto& port : QSerialPortInfo::availablePorts()) {
        QStringList fields{port.systemLocation(),
                           port.description().isEmpty() ? QStringLiteral("(no description)") : port.description()};
        if (!port.manufacturer().isEmpty()) fields << port.manufacturer();
        if (!port.serialNumber().isEmpty()) fields << QStringLiteral("serial ") + port.serialNumber();
        // Four hex digits each, padded with zeros, so 0x403 reads 0403.
        if (port.hasVendorIdentifier() && port.hasProductIdentifier())
            fields << QStringLiteral("%1:%2")
                          .arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                          .arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
        // Both paths are resolved first, since a link and its port are spelled differently.
        for (const auto& link : links)
            if (link.canonicalFilePath() == QFileInfo(port.systemLocation()).canonicalFilePath())
                fields << link.absoluteFilePath();
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines;
}

}  // namespace kvx
