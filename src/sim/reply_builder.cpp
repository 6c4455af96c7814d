/*
 * Lays out reply payloads byte by byte and reads numbers out of request payloads. The Put
 * functions append to the buffer they are given, so the order of calls in a builder is the order
 * on the wire.
 */
#include "sim/reply_builder.h"

#include "codec/byte_utils.h"
#include "codec/command_code.h"

namespace kvx::sim {

void Put24(Bytes& out, std::int32_t value) {
    const auto s = Split24(value);
    out.push_back(s.low);
    out.push_back(s.mid);
    out.push_back(s.high);
}

// Low byte first: 6000 is 0x1770 and goes out as 0x70, 0x17.
void Put16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::int32_t Get24(std::span<const std::uint8_t> payload, std::size_t offset) {
    return Build24(payload[offset + 2], payload[offset + 1], payload[offset]);
}

// Reads two bytes without a length check, so the caller must know that offset + 1 lies inside the
// payload.
std::uint16_t Get16(std::span<const std::uint8_t> payload, std::size_t offset) {
    return static_cast<std::uint16_t>(payload[offset] | (payload[offset + 1] << 8));
}

Bytes BuildStatusReply(std::uint8_t code, const StatusSnapshot& s, std::span<const std::uint8_t> camera1,
                       std::span<const std::uint8_t> camera2) {
    Bytes out{code};
    Put24(out, s.pan);
    Put24(out, s.tilt);
    out.push_back(s.panStatus);
    out.push_back(s.tiltStatus);
    out.push_back(s.moveStatus);
    out.insert(out.end(), s.lens.begin(), s.lens.end());
    // The fixed part is 14 bytes long. Only the poll's reply goes on, with both counts ahead of
    // both byte runs; a count is one byte, so a run must not exceed 255.
    if (code == +CommandCode::CmdJogPoll) {
        out.push_back(static_cast<std::uint8_t>(camera1.size()));
        out.push_back(static_cast<std::uint8_t>(camera2.size()));
        out.insert(out.end(), camera1.begin(), camera1.end());
        out.insert(out.end(), camera2.begin(), camera2.end());
    }
    return out;
}

Bytes BuildPresetReply(std::uint8_t code, std::uint8_t number, const PresetRecord& p) {
    Bytes out{code, number};
    Put24(out, p.pan);
    Put24(out, p.tilt);
    out.insert(out.end(), p.lens.begin(), p.lens.end());
    return out;
}

Bytes BuildOffsetsReply(std::uint8_t code, std::int32_t pan, std::int32_t tilt) {
    Bytes out{code};
    Put24(out, pan);
    Put24(out, tilt);
    return out;
}

Bytes BuildSoftLimitReply(std::uint8_t index, std::int32_t value) {
    Bytes out{+CommandCode::CmdSoftLimit, index};
    Put24(out, value);
    return out;
}

}  // namespace kvx::sim
