/*
 * Builds the soft limit messages, reads the reply and turns the four limits into gauge pointers
 * and bands. The request builders cut an index to its two low bits, while the parser refuses one
 * above 3, so a parsed index can go straight to SoftLimitValues::operator[]. Parsed values are in
 * hundredths and the gauge takes limits in its scales' units; nothing here converts between them.
 */
#include "wire/soft_limit_wire.h"

#include <algorithm>

#include "codec/byte_utils.h"
#include "codec/command_code.h"

namespace kvx {

std::vector<std::uint8_t> SetSoftLimitRequest(int index) {
    return {+CommandCode::CmdSoftLimit, std::uint8_t(index & 0x03)};
}

std::vector<std::uint8_t> QuerySoftLimitRequest(int index) {
    return {+CommandCode::CmdSoftLimit, std::uint8_t(QueryFlag | (index & 0x03))};
}

std::optional<SoftLimitReply> ParseSoftLimitReply(std::span<const std::uint8_t> reply) {
    if (reply.size() < 5 || reply[1] >= kSoftLimitCount) return std::nullopt;
    return SoftLimitReply{reply[1], Build24(reply[4], reply[3], reply[2])};
}

float& SoftLimitValues::operator[](int index) {
    switch (index) {
    case 0: return CW;
    case 1: return CCW;
    case 2: return Up;
    default: return Down;
    }
}

SoftLimitGauge GaugeForSoftLimits(SoftLimitValues& limits, bool PanUnlimited, const GaugeScales& s) {
    if (PanUnlimited) {
        limits.CW = float(s.pmax);
        limits.CCW = float(s.pmin);
    }
    const double cw = limits.CW, ccw = limits.CCW, up = limits.Up, down = limits.Down;
    SoftLimitGauge g;
    g.pointers = {ccw, cw, down, up};
    g.panPointersShown = !PanUnlimited;
    g.bands[0] = {std::max(s.pmin, ccw), std::min(s.pmax, cw)};
    // With pmax 180, a cw of 170 gives the band 170 to 180 and a cw of 180 gives 179 to 180, so
    // the band keeps some width either way.
    g.bands[1] = cw < s.pmax ? GaugeSpan{cw, s.pmax} : GaugeSpan{s.pmax - 1, s.pmax};
    g.bands[2] = s.pmin < ccw ? GaugeSpan{s.pmin, ccw} : GaugeSpan{s.pmin, s.pmin + 1};
    g.bands[3] = {down, up};
    g.bands[4] = up < s.tmax ? GaugeSpan{up, s.tmax} : GaugeSpan{s.tmax - 0.01, s.tmax};
    g.bands[5] = down > s.tmin ? GaugeSpan{s.tmin, down} : GaugeSpan{s.tmin, s.tmin + 0.01};
    return g;
}

bool ConsistentPointers(std::array<double, 8>& p) {
    bool changed = false;
    if (p[2] < p[1]) {
        p[2] = p[1] + 5;
        changed = true;
    }
    if (p[6] < p[5]) {
        p[6] = p[5] + 5;
        changed = true;
    }
    return changed;
}

}  // namespace kvx
