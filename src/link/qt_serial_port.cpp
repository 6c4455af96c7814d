#include "link/qt_serial_port.h"

#include <QLoggingCategory>

#include "link/link_log.h"

namespace kvx {

namespace {
// A line that delivers bytes but never an ETX would grow the queue without end.
constexpr qint64 kMaxPendingBytes = 64 * 1024;
}  // namespace

QtSerialPort::QtSerialPort(QObject* parent) : SerialPort(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &QtSerialPort::OnReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::OnError);
}

QtSerialPort::~QtSerialPort() { port_.close(); }

bool QtSerialPort::Open(const QString& device, qint32 baud) {
    if (port_.isOpen()) port_.close();
    openFailure_ = OpenFailure::None;
    errorString_.clear();
    port_.setPortName(device);
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        switch (port_.error()) {
        case QSerialPort::DeviceNotFoundError: openFailure_ = OpenFailure::NotFound; break;
        case QSerialPort::PermissionError: openFailure_ = OpenFailure::PermissionDenied; break;
        default: openFailure_ = OpenFailure::Other; break;
        }
        errorString_ = port_.errorString();
        qCInfo(lcLink) << "open" << device << "failed:" << errorString_;
        return false;
    }
    // Some devices only take the rate once open.
    port_.setBaudRate(baud);
    port_.clear(QSerialPort::AllDirections);
    qCInfo(lcLink) << "opened" << device << "at" << baud;
    return true;
}

bool QtSerialPort::IsOpen() const { return port_.isOpen(); }

void QtSerialPort::Write(std::span<const std::uint8_t> bytes) {
    if (!port_.isOpen()) return;
    port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

void QtSerialPort::Close() {
    if (port_.isOpen()) port_.close();
}

std::size_t QtSerialPort::BytesWaiting() const {
    return port_.isOpen() ? static_cast<std::size_t>(port_.bytesAvailable()) : 0;
}

std::uint8_t QtSerialPort::ReadByte() {
    char c = 0;
    port_.getChar(&c);
    return static_cast<std::uint8_t>(c);
}

void QtSerialPort::DiscardInput() {
    if (!port_.isOpen()) return;
    port_.readAll();
    port_.clear(QSerialPort::Input);
}

void QtSerialPort::OnReadyRead() {
    if (notifying_) return;  // the loop below picks up what arrived meanwhile
    notifying_ = true;
    while (port_.isOpen()) {
        const qint64 before = port_.bytesAvailable();
        if (before == 0 || !port_.peek(before).contains('\x03')) break;
        emit receiveNotification();
        // A handler that read nothing would have us notify forever.
        if (!port_.isOpen() || port_.bytesAvailable() >= before) break;
    }
    if (port_.isOpen() && port_.bytesAvailable() > kMaxPendingBytes) {
        qCWarning(lcLink) << "discarding" << port_.bytesAvailable() << "bytes without an ETX";
        DiscardInput();
    }
    notifying_ = false;
}

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::UnknownError:
        break;
    default:
        return;  // open failures are reported by Open(); time-outs are not errors here
    }
    if (!port_.isOpen()) return;
    const QString reason = error == QSerialPort::ResourceError
                               ? QStringLiteral("the device is no longer available (%1)").arg(port_.errorString())
                               : port_.errorString();
    qCWarning(lcLink) << "device failed:" << reason;
    // Closing stops the notifier of a hung-up device, which would otherwise fire
    // without end; the owner hears of it once the current handler has returned.
    port_.close();
    port_.clearError();
    errorString_ = reason;
    QMetaObject::invokeMethod(this, [this, reason] { emit failed(reason); }, Qt::QueuedConnection);
}

}  // namespace kvx
