#include "link/qt_serial_port.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <sys/file.h>
#include <unistd.h>

#include "link/device_holder.h"
#include "link/link_log.h"

namespace kvx {

QtSerialPort::QtSerialPort(QObject* parent) : SerialPort(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &QtSerialPort::OnReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::OnError);
    restTimer_.setSingleShot(true);
    restTimer_.setTimerType(Qt::PreciseTimer);
    connect(&restTimer_, &QTimer::timeout, this, &QtSerialPort::EndRest);
}

void QtSerialPort::SetRestMs(int ms) {
    restMs_ = std::max(ms, 0);
    if (restMs_ == 0 && resting_) EndRest();
}

QtSerialPort::~QtSerialPort() { port_.close(); }

bool QtSerialPort::Open(const QString& device, qint32 baud) {
    if (port_.isOpen()) port_.close();
    openFailure_ = OpenFailure::None;
    errorString_.clear();
    // Opened, and locked, under the name the links resolve to: a second name of
    // the same device (a /dev/serial/by-id link) meets the same lock. A device
    // that is not there keeps its name, and the open says so.
    const QString resolved = QFileInfo(device).canonicalFilePath();
    const QString path = resolved.isEmpty() ? device : resolved;
    const bool mayOpen = ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
    port_.setPortName(path);
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // What QSerialPort holds before we take it; we take all of it on every notification.
    restTimer_.stop();
    resting_ = false;
    readNotifier_ = nullptr;  // the next open makes its own
    port_.setReadBufferSize(static_cast<qint64>(ReceiveBuffer::kCapacity));
    ClearReceived();
    const bool opened = port_.open(QIODevice::ReadWrite);
    // Qt's lock file keeps out programs that look for one; a lock on the device
    // itself also keeps out those that do not, and root, whom the exclusive
    // mode of a terminal does not stop. It goes with the descriptor, whatever
    // ends the program.
    const bool locked = opened && ::flock(static_cast<int>(port_.handle()), LOCK_EX | LOCK_NB) == 0;
    // Some devices only take the rate once open.
    if (locked && port_.setBaudRate(baud)) {
        port_.clear(QSerialPort::AllDirections);
        qCInfo(lcLink) << "opened" << device << "as" << path << "at" << baud;
        return true;
    }
    if (opened && !locked) {
        openFailure_ = OpenFailure::Busy;
    } else {
        switch (port_.error()) {
        case QSerialPort::DeviceNotFoundError: openFailure_ = OpenFailure::NotFound; break;
        // Qt reports its lock file held by another as a permission error.
        case QSerialPort::PermissionError:
            openFailure_ = mayOpen ? OpenFailure::Busy : OpenFailure::PermissionDenied;
            break;
        // The only setting that can be out of the device's range is the rate.
        case QSerialPort::UnsupportedOperationError: openFailure_ = OpenFailure::BaudRate; break;
        default: openFailure_ = OpenFailure::Other; break;
        }
    }
    const QString qtReason = port_.errorString();
    if (port_.isOpen()) port_.close();
    switch (openFailure_) {
    case OpenFailure::Busy: errorString_ = QStringLiteral("the device %1 is %2").arg(path, InUseText(path)); break;
    case OpenFailure::BaudRate:
        errorString_ = QStringLiteral("the device does not take %1 baud (%2)").arg(baud).arg(qtReason);
        break;
    default: errorString_ = qtReason; break;
    }
    qCInfo(lcLink) << "open" << device << "failed:" << errorString_;
    return false;
}

bool QtSerialPort::IsOpen() const { return port_.isOpen(); }

void QtSerialPort::Write(std::span<const std::uint8_t> bytes) {
    if (!port_.isOpen()) return;
    port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // Out now, without blocking: otherwise QSerialPort turns on a write notifier
    // and writes on the next turn of the event loop, which for every frame costs
    // one more pass through the loop and two changes of the watched descriptors.
    // What the device does not take at once still goes the notifier's way.
    port_.flush();
}

void QtSerialPort::Close() {
    restTimer_.stop();
    resting_ = false;
    if (port_.isOpen()) port_.close();
}

void QtSerialPort::OnReadyRead() {
    // While resting, what comes waits until the rest ends.
    if (resting_) return;
    Take();
    if (restMs_ > 0 && port_.isOpen() && BytesWaiting() > 0 && !EtxWaiting()) Rest();
}

void QtSerialPort::Take() {
    // Everything that arrived moves into our buffer at once: QSerialPort keeps a
    // block of its own for every read it has not handed on, which would make a
    // line that trickles bytes without an ETX cost far more than its bytes.
    ReceiveFrom([this](std::span<std::uint8_t> space) -> std::size_t {
        if (!port_.isOpen()) return 0;
        const qint64 n = port_.read(reinterpret_cast<char*>(space.data()), static_cast<qint64>(space.size()));
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    });
}

// QSerialPort reads the device when its read notifier fires, which it keeps as
// a child of the port and turns on again whenever its buffer is read. Turned off
// for the rest (nothing reads the port meanwhile), the device's bytes simply
// wait: the rest costs one wake-up, its timer's. Without that notifier (another
// build of Qt) the rest takes the documented way, a read buffer of one byte,
// which QSerialPort fills with one of the bytes that come and then stops reading
// until the buffer is larger again: one more wake-up.
void QtSerialPort::Rest() {
    resting_ = true;
    ++rests_;
    const int fd = static_cast<int>(port_.handle());
    if (readNotifier_ && readNotifier_->socket() != fd) readNotifier_ = nullptr;
    if (!readNotifier_) {
        for (QSocketNotifier* n : port_.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
            if (n->type() == QSocketNotifier::Read && n->socket() == fd) readNotifier_ = n;
    }
    if (readNotifier_)
        readNotifier_->setEnabled(false);
    else
        port_.setReadBufferSize(1);
    restTimer_.start(restMs_);
}

void QtSerialPort::EndRest() {
    restTimer_.stop();
    if (!resting_) return;
    resting_ = false;
    if (!port_.isOpen()) return;
    if (readNotifier_) {
        readNotifier_->setEnabled(true);
        return;  // what came during the rest is read with the notification that follows at once
    }
    port_.setReadBufferSize(static_cast<qint64>(ReceiveBuffer::kCapacity));
    // The byte QSerialPort took meanwhile (it may be the ETX a reply waits for);
    // what else came follows with the device's next notification, which the
    // larger buffer lets through, and only a read there may rest again.
    if (port_.bytesAvailable() > 0) Take();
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
