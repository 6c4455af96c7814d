#pragma once
// ReceiveBuffer: every byte the line delivers waits here, in one array of fixed
// size, until a reply decoder consumes it in place.
//
//   [ consumed | waiting ............ | space ]
//     head_ -----^           tail_ ---^       ^ kCapacity
//
// Arrivals are looked at once, for the first ETX (0x03) among the waiting
// bytes, so telling whether a receive notification is due costs nothing more
// for a long run without one. When the array is full and no ETX waits, what
// can no longer begin a usable reply is dropped and counted: everything before
// the last ACK, or everything when that ACK is the first byte (its reply would
// be longer than any the protocol has). Memory stays the same whatever the
// line sends.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kvx {

class ReceiveBuffer {
public:
    // Twice the longest reply on the wire (ACK, address and 1001 bytes, all stuffed).
    static constexpr std::size_t kCapacity = 4096;

    std::span<const std::uint8_t> Waiting() const { return {bytes_.data() + head_, tail_ - head_}; }
    std::size_t Size() const { return tail_ - head_; }
    // An ETX is among the waiting bytes.
    bool HasEtx() const { return etx_ != kNone; }

    // Room for the next arrival, never empty: moves the waiting bytes to the
    // front, and when the array is full, drops (and counts) as above.
    std::span<std::uint8_t> Space();
    // The first count bytes of Space() now hold arrivals.
    void Commit(std::size_t count);
    // The first count waiting bytes have been read.
    void Consume(std::size_t count);
    // Forgets what waits (a port opened again); not counted as dropped.
    void Clear();

    // Bytes dropped for want of room since the buffer was made.
    std::uint64_t Dropped() const { return dropped_; }
    // Bytes consumed or dropped since the buffer was made.
    std::uint64_t Taken() const { return taken_; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    void Compact();
    void Drop(std::size_t count);
    void FindEtx();

    std::array<std::uint8_t, kCapacity> bytes_{};
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
    std::size_t scanned_ = 0;  // [head_, scanned_) holds no ETX but at etx_
    std::size_t etx_ = kNone;
    std::uint64_t dropped_ = 0;
    std::uint64_t taken_ = 0;
};

}  // namespace kvx
