#pragma once
// FakeSerialPort: a SerialPort for unit tests, with no device behind it.
//   - Open() succeeds unless failNextOpen is set (then it reports openFailure).
//   - Every Write() is recorded as one entry of writes (the link writes whole frames).
//   - Inject(bytes) hands received bytes to the port's buffer, which, as with
//     QtSerialPort, raises the receive notification while an ETX is waiting and
//     the handler keeps reading.
//   - FailWhileOpen(reason) plays an unplugged device: closes and reports failed().

#include <QByteArray>

#include <vector>

#include "link/serial_port.h"
#include "support/hex.h"

namespace kvx::test {

class FakeSerialPort final : public SerialPort {
public:
    using Bytes = std::vector<std::uint8_t>;

    bool Open(const QString& device, qint32 baud) override {
        ++opens;
        lastDevice = device;
        lastBaud = baud;
        if (failNextOpen) {
            failNextOpen = false;
            failure_ = openFailure;
            return false;
        }
        failure_ = OpenFailure::None;
        open_ = true;
        ClearReceived();
        return true;
    }
    bool IsOpen() const override { return open_; }
    void Write(std::span<const std::uint8_t> bytes) override {
        if (open_) writes.emplace_back(bytes.begin(), bytes.end());
    }
    void Close() override { open_ = false; }
    OpenFailure LastOpenFailure() const override { return failure_; }
    QString ErrorString() const override { return QStringLiteral("fake error"); }

    void Inject(const Bytes& bytes) { Receive(bytes); }
    void FailWhileOpen(const QString& reason) {
        open_ = false;
        emit failed(reason);
    }

    std::vector<Bytes> writes;
    int opens = 0;
    QString lastDevice;
    qint32 lastBaud = 0;
    bool failNextOpen = false;
    OpenFailure openFailure = OpenFailure::NotFound;

private:
    bool open_ = false;
    OpenFailure failure_ = OpenFailure::None;
};

}  // namespace kvx::test
