#pragma once
// The angle offsets on the wire, as pure functions.
//
//   80 | pan(3) | tilt(3)   set the offsets            82  align: here reads 0/0
//   83 | pan(3) | tilt(3)   align: here reads pan/tilt 84  zero the offsets
//   85                      query the offsets
//   reply (codes 80, 82..85): code | pan offset(3) | tilt offset(3)
//
// Angles are 24-bit two's complement hundredths of a degree, low byte first.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvx {

std::vector<std::uint8_t> SetOffsetsRequest(double panDegrees, double tiltDegrees);
std::vector<std::uint8_t> AlignCenterRequest();
std::vector<std::uint8_t> AlignCoordinatesRequest(double panDegrees, double tiltDegrees);
std::vector<std::uint8_t> ZeroOffsetsRequest();
std::vector<std::uint8_t> GetOffsetsRequest();

struct OffsetsReply {
    std::int32_t pan = 0;   // hundredths of a degree
    std::int32_t tilt = 0;  // hundredths of a degree
};
// Nothing for a reply shorter than 7 bytes.
std::optional<OffsetsReply> ParseOffsetsReply(std::span<const std::uint8_t> reply);

}  // namespace kvx
