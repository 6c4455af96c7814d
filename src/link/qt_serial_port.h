#pragma once

#include <QSerialPort>

#include "link/serial_port.h"

namespace kvx {

// Local serial devices. DevicePort (src/net) builds on it for network endpoints.
class QtSerialPort : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    bool Open(const QString& device, qint32 baud) override;
    bool IsOpen() const override;
    void Write(std::span<const std::uint8_t> bytes) override;
    void Close() override;
    OpenFailure LastOpenFailure() const override { return openFailure_; }
    QString ErrorString() const override { return errorString_; }

private:
    void OnReadyRead();
    void OnError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    OpenFailure openFailure_ = OpenFailure::None;
    QString errorString_;
};

}  // namespace kvx
