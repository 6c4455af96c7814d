#pragma once
// Reply payloads as the unit lays them out, byte 0 the reply code. Pure
// functions so every layout can be checked against a table of bytes.
// Angles travel as 24-bit two's complement hundredths of a degree, least
// significant byte first; 16-bit values also least significant byte first.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kvx::sim {

using Bytes = std::vector<std::uint8_t>;

void Put24(Bytes& out, std::int32_t value);
void Put16(Bytes& out, std::uint16_t value);
// Reads the 24-bit value at payload[offset..offset+2]; the caller checks the length.
std::int32_t Get24(std::span<const std::uint8_t> payload, std::size_t offset);
std::uint16_t Get16(std::span<const std::uint8_t> payload, std::size_t offset);

// What a status reply reports.
struct StatusSnapshot {
    std::int32_t pan = 0;   // position, or destination with MoveStatus bit 5
    std::int32_t tilt = 0;
    std::uint8_t panStatus = 0;
    std::uint8_t tiltStatus = 0;
    std::uint8_t moveStatus = 0;
    std::array<std::uint8_t, 4> lens{};  // zoom 1, focus 1, zoom 2, focus 2
};

// The camera section (counts and bytes) is part of the poll's reply only.
Bytes BuildStatusReply(std::uint8_t code, const StatusSnapshot& s, std::span<const std::uint8_t> camera1 = {},
                       std::span<const std::uint8_t> camera2 = {});

struct PresetRecord {
    std::int32_t pan = 0;
    std::int32_t tilt = 0;
    std::array<std::uint8_t, 4> lens{};
    bool operator==(const PresetRecord&) const = default;
};
Bytes BuildPresetReply(std::uint8_t code, std::uint8_t number, const PresetRecord& p);

Bytes BuildOffsetsReply(std::uint8_t code, std::int32_t pan, std::int32_t tilt);
Bytes BuildSoftLimitReply(std::uint8_t index, std::int32_t value);

}  // namespace kvx::sim
