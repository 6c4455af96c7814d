#pragma once
// Angles as the window writes them: hundredths of a degree shown as "#0.00" (at
// least one integer digit, two decimals, a minus sign when negative), exactly,
// so the text is what the unit reported.

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/byte_utils.h"

namespace kvx {

inline QString FormatHundredths(std::int32_t hundredths) {
    const long long magnitude = std::llabs(static_cast<long long>(hundredths));
    return QStringLiteral("%1%2.%3")
        .arg(hundredths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Appends an angle in the wire form: 24-bit two's complement hundredths, low byte first.
inline void AppendAngle(std::vector<std::uint8_t>& out, std::int32_t hundredths) {
    const Split24Bytes s = Split24(hundredths);
    out.insert(out.end(), {s.low, s.mid, s.high});
}

}  // namespace kvx
