#pragma once
// Angles as the window writes them: hundredths of a degree shown as "#0.00" (at
// least one integer digit, two decimals, a minus sign when negative), exactly,
// so the text is what the unit reported; and the wire form of an angle.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/byte_utils.h"

namespace kvx {

inline std::string FormatHundredths(std::int32_t hundredths) {
    const long long magnitude = std::llabs(static_cast<long long>(hundredths));
    const long long cents = magnitude % 100;
    std::string text = hundredths < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    text += char('0' + cents / 10);
    text += char('0' + cents % 10);
    return text;
}

// Appends an angle in the wire form: 24-bit two's complement hundredths, low byte first.
inline void AppendAngle(std::vector<std::uint8_t>& out, std::int32_t hundredths) {
    const Split24Bytes s = Split24(hundredths);
    out.insert(out.end(), {s.low, s.mid, s.high});
}

}  // namespace kvx
