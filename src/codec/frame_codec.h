#pragma once
// Frame layout on the wire.
//
//   to the unit:    STX | addr* | payload* (1..1000 bytes) | LRC* | ETX
//   from the unit:  ...junk... | ACK | addr* | payload* | LRC* | ETX
//
//   * stuffed: a byte in {02 03 06 15 1B} goes out as 1B, value|0x80.
//   LRC = seed XOR payload[0] XOR ... XOR payload[n-1] over unstuffed values.
//   Frames we send are seeded with the address they carry; replies are checked
//   against our UnitId whatever address byte they carry.
//
// Everything here is pure computation over bytes; the port handling is in Link.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kvx {

inline constexpr std::uint8_t STX = 0x02;
inline constexpr std::uint8_t ETX = 0x03;
inline constexpr std::uint8_t ACK = 0x06;
inline constexpr std::uint8_t NAK = 0x15;
inline constexpr std::uint8_t ESC = 0x1B;

// TxBuffer and RxBuffer hold 1001 bytes; a sent payload leaves room for its LRC.
inline constexpr std::size_t kBufferSize = 1001;
inline constexpr std::size_t kMaxPayload = 1000;
using FrameBuffer = std::array<std::uint8_t, kBufferSize>;

constexpr bool NeedsStuffing(std::uint8_t b) {
    return b == STX || b == ETX || b == ACK || b == NAK || b == ESC;
}

// XOR of seed and every byte.
std::uint8_t Calc_LRC(std::uint8_t seed, std::span<const std::uint8_t> payload);

// True when unitId XOR rx[0..last] is 0; with last < 0 only unitId takes part.
bool Check_LRC(std::uint8_t unitId, std::span<const std::uint8_t> rx, int last);

// Appends b to out, stuffed.
void AppendStuffed(std::vector<std::uint8_t>& out, std::uint8_t b);

// A whole frame: start, address, payload and the LRC (seeded with lrcSeed), ETX.
// Requests start with STX and are seeded with their own address; the unit's
// replies start with ACK and are seeded with the address of the request.
std::vector<std::uint8_t> EncodeFrame(std::uint8_t start, std::uint8_t address, std::uint8_t lrcSeed,
                                      std::span<const std::uint8_t> payload);

// A request frame as we send it.
std::vector<std::uint8_t> EncodeRequest(std::uint8_t address, std::span<const std::uint8_t> payload);

// Analyzer text: two capital hex digits and a space per byte entry.
// TX line: 02, then per byte (address, payload, LRC) "1B " when it is stuffed and its
// unstuffed value, then "03" with no trailing space.
std::string FormatTxLine(std::uint8_t address, std::span<const std::uint8_t> payloadAndLrc);
// RX line: 06, the address, then every stored byte, each followed by a space.
std::string FormatRxLine(std::uint8_t address, std::span<const std::uint8_t> stored);

// Where the reply decoder reads from: the bytes waiting at the port.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t BytesWaiting() const = 0;
    virtual std::uint8_t ReadByte() = 0;  // only called when a byte is waiting
    virtual void DiscardInput() = 0;
};

// A ByteSource over a fixed run of bytes (tests, the virtual unit).
class SpanByteSource final : public ByteSource {
public:
    explicit SpanByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t BytesWaiting() const override { return bytes_.size() - pos_; }
    std::uint8_t ReadByte() override { return bytes_[pos_++]; }
    void DiscardInput() override { pos_ = bytes_.size(); }
    std::size_t Position() const { return pos_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

enum class ReplyStatus {
    NothingWaiting,   // a notification with no byte waiting
    NoAck,            // no ACK before the last waiting byte (input discarded)
    NothingAfterAck,  // the ACK was the last waiting byte (input discarded)
    Incomplete,       // bytes ran out before an ETX
    Overlong,         // more than 1001 bytes before an ETX (discarded up to its ETX)
    TooShort,         // whole frame, but fewer than two bytes (code, LRC) before its ETX
    BadLrc,           // whole frame, check failed
    Good,
};

struct DecodedReply {
    ReplyStatus status = ReplyStatus::NothingWaiting;
    std::uint8_t address = 0;
    std::size_t stored = 0;   // bytes stored in rx (payload, LRC, ETX)
    bool hasRxLine = false;   // got past the ACK and the address
    std::size_t consumed = 0; // waiting bytes this reply took (all of them unless an ETX ended it)
};

// Reads one reply into rx from the bytes waiting, in place: skips to the first
// ACK, unstuffs the address and the data, stops after a byte read as ETX (never
// one behind an ESC) and checks the LRC against unitId (ReplyDeframer, in
// codec/deframer.h). The caller drops the first `consumed` bytes afterwards.
DecodedReply DecodeReply(std::span<const std::uint8_t> waiting, std::uint8_t unitId,
                         std::span<std::uint8_t, kBufferSize> rx);
// The same over a ByteSource, reading only bytes that are waiting.
DecodedReply DecodeReply(ByteSource& src, std::uint8_t unitId, std::span<std::uint8_t, kBufferSize> rx);

}  // namespace kvx
