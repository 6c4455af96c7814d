#pragma once
// The operations the link needs of a serial port. QtSerialPort serves them with
// QSerialPort; tests use FakeSerialPort (tests/support).

#include <QObject>
#include <QString>

#include <cstdint>
#include <span>

#include "codec/frame_codec.h"

namespace kvx {

enum class OpenFailure {
    None,
    NotFound,
    PermissionDenied,
    Other,
};

class SerialPort : public QObject, public ByteSource {
    Q_OBJECT
public:
    using QObject::QObject;

    // Configures 8 data bits, no parity, one stop bit, no flow control, and opens.
    virtual bool Open(const QString& device, qint32 baud) = 0;
    virtual bool IsOpen() const = 0;
    // Queues bytes for sending; the outcome shows only through failed().
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    virtual void Close() = 0;
    // Why the last Open() failed.
    virtual OpenFailure LastOpenFailure() const = 0;
    virtual QString ErrorString() const = 0;

signals:
    // Raised when an ETX (0x03) is waiting, again after each handler run while one
    // still is, so a second reply behind the first is not left unread.
    void receiveNotification();
    // The device failed while open (unplugged, I/O error). The port is already closed.
    void failed(const QString& reason);
};

}  // namespace kvx
