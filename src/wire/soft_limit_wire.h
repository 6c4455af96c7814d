#pragma once
// The soft limits on the wire and on the gauge, as pure functions.
//
//   request:  81 | i            set limit i at the unit's present position
//             81 | 80+i         query limit i
//   reply:    81 | i | value(3) hundredths of a degree, low byte first
//   i: 0 CW, 1 CCW, 2 Up, 3 Down
//
// Gauge: pointer 1 CCW, 2 CW, 5 Down, 6 Up; band 0 pan inside the limits, 1 beyond
// CW, 2 beyond CCW, 3 tilt inside, 4 above Up, 5 below Down. A limit at or beyond
// its scale's end leaves a token band there (1 degree on pan, 0.01 on tilt).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvx {

inline constexpr int kSoftLimitCount = 4;

std::vector<std::uint8_t> SetSoftLimitRequest(int index);
std::vector<std::uint8_t> QuerySoftLimitRequest(int index);

struct SoftLimitReply {
    int index = 0;
    std::int32_t value = 0;  // hundredths of a degree
};
// Nothing for a reply shorter than 5 bytes or with an index other than 0..3.
std::optional<SoftLimitReply> ParseSoftLimitReply(std::span<const std::uint8_t> reply);

struct SoftLimitValues {
    float CW = 0;
    float CCW = 0;
    float Up = 0;
    float Down = 0;
    float& operator[](int index);
};

struct GaugeScales {
    double pmin = 0, pmax = 0;  // scale 0
    double tmin = 0, tmax = 0;  // scale 2
};

struct GaugeSpan {
    double start = 0;
    double end = 0;
    bool operator==(const GaugeSpan&) const = default;
};

struct SoftLimitGauge {
    static constexpr std::array<int, 4> kPointers = {1, 2, 5, 6};
    std::array<double, 4> pointers{};  // values of pointers 1, 2, 5, 6
    bool panPointersShown = true;      // pointers 1 and 2
    std::array<GaugeSpan, 6> bands{};  // bands 0..5
};

// What the gauge shows for these limits. With pan unlimited the CW and CCW limits
// are first taken as the pan scale's ends (and `limits` keeps them so).
SoftLimitGauge GaugeForSoftLimits(SoftLimitValues& limits, bool PanUnlimited, const GaugeScales& scales);

// The pointer consistency rule: a CW pointer below the CCW one goes to CCW + 5, an
// Up pointer below the Down one to Down + 5. Pointer values indexed 0..7.
bool ConsistentPointers(std::array<double, 8>& pointers);

}  // namespace kvx
