#pragma once
// FuzzPort: a serial port with nothing behind it, for the fuzz harnesses.
// Arrive(bytes) hands bytes to the port's own receive buffer exactly as the
// QSerialPort adapter does with what it reads, notification loop included.

#include <cstdint>
#include <span>

#include "link/serial_port.h"

namespace kvx::fuzz {

class FuzzPort final : public SerialPort {
public:
    bool Open(const QString&, qint32) override {
        open_ = true;
        ClearReceived();
        return true;
    }
    bool IsOpen() const override { return open_; }
    void Write(std::span<const std::uint8_t> bytes) override { written += bytes.size(); }
    void Close() override { open_ = false; }
    OpenFailure LastOpenFailure() const override { return OpenFailure::None; }
    QString ErrorString() const override { return {}; }

    void Arrive(std::span<const std::uint8_t> bytes) { Receive(bytes); }

    std::size_t written = 0;

private:
    bool open_ = false;
};

// Ends the run with a report libFuzzer keeps, when a property does not hold.
#define KVX_FUZZ_CHECK(cond)                                                         \
    do {                                                                             \
        if (!(cond)) {                                                               \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                            \
        }                                                                            \
    } while (false)

}  // namespace kvx::fuzz
