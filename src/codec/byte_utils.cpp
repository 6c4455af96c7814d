/*
 * Converts between the bytes inside payloads and signed integers or degrees; Split24 followed by
 * Build24 restores any value that fits in 24 signed bits.
 */
#include "codec/byte_utils.h"

#include <cmath>

namespace kvx {

std::int16_t Build16(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
}

std::int32_t Build24(std::uint8_t high, std::uint8_t mid, std::uint8_t low) {
    // Only the high byte carries the sign, so FF FF 9C gives (-1 * 256 + 255) * 256 + 156 = -100,
    // which is -1.00 degree.
    const std::int32_t signedHigh = high > 127 ? high - 256 : high;
    return (signedHigh * 256 + mid) * 256 + low;
}

Split24Bytes Split24(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 16 & 0xFF), static_cast<std::uint8_t>(bits >> 8 & 0xFF),
            static_cast<std::uint8_t>(bits & 0xFF)};
}

std::int32_t DegreesToWire(double degrees) {
    // Round half to even, the default floating-point rounding mode.
    return static_cast<std::int32_t>(std::nearbyint(degrees * 100.0));
}

float WireToDegrees(std::int32_t hundredths) {
    return static_cast<float>(hundredths) / 100.0f;
}

}  // namespace kvx
