#pragma once
// Joining and splitting of the multi-byte values and flag bits that travel inside
// payloads. Which byte sits at which payload offset is each message's own business.

#include <cstdint>

namespace kvx {

// high * 256 + low as a 16-bit two's complement value.
std::int16_t Build16(std::uint8_t high, std::uint8_t low);

// The 24-bit two's complement value high:mid:low, sign from bit 7 of high.
std::int32_t Build24(std::uint8_t high, std::uint8_t mid, std::uint8_t low);

struct Split24Bytes {
    std::uint8_t high;
    std::uint8_t mid;
    std::uint8_t low;
    bool operator==(const Split24Bytes&) const = default;
};

// The low 24 bits of value; bits above bit 23 are dropped.
Split24Bytes Split24(std::int32_t value);

constexpr std::uint8_t SetBit(std::uint8_t b, std::uint8_t bit) {
    return static_cast<std::uint8_t>(b | (1u << bit));
}
constexpr std::uint8_t ClearBit(std::uint8_t b, std::uint8_t bit) {
    return static_cast<std::uint8_t>(b & ~(1u << bit));
}
constexpr bool BitIsSet(std::uint8_t b, std::uint8_t bit) {
    return (b & (1u << bit)) != 0;
}
constexpr std::uint8_t AssignBit(std::uint8_t b, std::uint8_t bit, bool on) {
    return on ? SetBit(b, bit) : ClearBit(b, bit);
}

// Angles travel as hundredths of a degree; the window holds degrees.
std::int32_t DegreesToWire(double degrees);
float WireToDegrees(std::int32_t hundredths);

}  // namespace kvx
