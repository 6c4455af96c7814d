/*
 * Copies arrivals into the receive buffer in fills; after each outermost fill, listeners are
 * notified until no ETX waits, the port closes or a handler consumes nothing.
 */
#include "link/serial_port.h"

#include <algorithm>

namespace kvx {

QCoro::Task<bool> SerialPort::OpenAsync(const QString& device, qint32 baud) { co_return Open(device, baud); }

std::uint8_t SerialPort::ReadByte() {
    const std::uint8_t b = rx_.Waiting().front();
    rx_.Consume(1);
    return b;
}

void SerialPort::Receive(std::span<const std::uint8_t> bytes) {
    ReceiveFrom([&bytes](std::span<std::uint8_t> space) {
        const std::size_t n = std::min(space.size(), bytes.size());
        std::copy_n(bytes.begin(), n, space.begin());
        // Shrinks the captured view so the next fill continues there; once empty it returns 0,
        // ending the loop.
        bytes = bytes.subspan(n);
        return n;
    });
}

void SerialPort::NotifyWhileEtx() {
    while (IsOpen() && rx_.HasEtx()) {
        const std::uint64_t before = rx_.Taken();
        emit receiveNotification();
        // A handler that read nothing would have us notify forever.
        if (rx_.Taken() == before) break;
    }
}

}  // namespace kvx
