#pragma once
// FakeSerialPort: a SerialPort for unit tests, with no device behind it.
//   - Open() succeeds unless failNextOpen is set (then it reports openFailure).
//   - Every Write() is recorded as one entry of writes (the link writes whole frames).
//   - Inject(bytes) queues received bytes and, like QtSerialPort, raises the receive
//     notification while an ETX is waiting and the handler keeps reading.
//   - FailWhileOpen(reason) plays an unplugged device: closes and reports failed().

#include <QByteArray>

#include <deque>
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
        rx_.clear();
        return true;
    }
    bool IsOpen() const override { return open_; }
    void Write(std::span<const std::uint8_t> bytes) override {
        if (open_) writes.emplace_back(bytes.begin(), bytes.end());
    }
    void Close() override { open_ = false; }
    OpenFailure LastOpenFailure() const override { return failure_; }
    QString ErrorString() const override { return QStringLiteral("fake error"); }

    std::size_t BytesWaiting() const override { return rx_.size(); }
    std::uint8_t ReadByte() override {
        const auto b = rx_.front();
        rx_.pop_front();
        return b;
    }
    void DiscardInput() override { rx_.clear(); }

    void Inject(const Bytes& bytes) {
        rx_.insert(rx_.end(), bytes.begin(), bytes.end());
        for (;;) {
            const auto before = rx_.size();
            bool etx = false;
            for (auto b : rx_) etx = etx || b == ETX;
            if (!etx || !open_) break;
            emit receiveNotification();
            if (rx_.size() >= before) break;
        }
    }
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
    std::deque<std::uint8_t> rx_;
};

}  // namespace kvx::test
