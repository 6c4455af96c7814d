#pragma once
// Payloads of the positioning moves. Angles go as hundredths of a degree, 24-bit
// two's complement, least significant byte first; 99999 in an absolute field
// holds that axis where it is.
//
//   33 | pan lo mid hi | tilt lo mid hi                       CmdMoveAbsolute
//   3A | pan lo mid hi | tilt lo mid hi | Z1 F1 Z2 F2         CmdMoveAbsoluteZF
//   34 | pan lo mid hi | tilt lo mid hi                       CmdMoveDelta
//   35                                                        CmdMoveCenter
//   36                                                        CmdMoveHome (preset 31)

#include <array>
#include <cstdint>
#include <vector>

namespace kvx {

inline constexpr std::int32_t kHoldAxis = 99999;

using Payload = std::vector<std::uint8_t>;

Payload MoveAbsolutePayload(double pan, double tilt, bool holdPan, bool holdTilt);
Payload MoveAbsoluteZFPayload(double pan, double tilt, bool holdPan, bool holdTilt,
                              const std::array<std::uint8_t, 4>& lens);
Payload MoveDeltaPayload(double pan, double tilt);
Payload MoveCenterPayload();
Payload MoveHomePayload();

}  // namespace kvx
