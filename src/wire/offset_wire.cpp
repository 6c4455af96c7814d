/*
 * Builds the offset and alignment requests, which are either a bare code or a code with two
 * angles, and reads the offsets back from a reply.
 */
#include "wire/offset_wire.h"

#include "codec/angle_text.h"
#include "codec/byte_utils.h"
#include "codec/command_code.h"

namespace kvx {

namespace {
std::vector<std::uint8_t> WithAngles(CommandCode code, double pan, double tilt) {
    std::vector<std::uint8_t> out{+code};
    AppendAngle(out, DegreesToWire(pan));
    AppendAngle(out, DegreesToWire(tilt));
    return out;
}
}  // namespace

std::vector<std::uint8_t> SetOffsetsRequest(double pan, double tilt) {
    return WithAngles(CommandCode::CmdSetOffsets, pan, tilt);
}
std::vector<std::uint8_t> AlignCenterRequest() { return {+CommandCode::CmdAlignCenter}; }
std::vector<std::uint8_t> AlignCoordinatesRequest(double pan, double tilt) {
    return WithAngles(CommandCode::CmdAlignCoordinates, pan, tilt);
}
std::vector<std::uint8_t> ZeroOffsetsRequest() { return {+CommandCode::CmdZeroOffsets}; }
std::vector<std::uint8_t> GetOffsetsRequest() { return {+CommandCode::CmdGetOffsets}; }

std::optional<OffsetsReply> ParseOffsetsReply(std::span<const std::uint8_t> reply) {
    // Seven bytes are the code and two 3-byte angles; extra bytes are ignored.
    if (reply.size() < 7) return std::nullopt;
    // Build24 takes the high byte first, so the indexes run backwards: 10 27 00 (hex) is 10000, or
    // 100.00 degrees.
    return OffsetsReply{Build24(reply[3], reply[2], reply[1]), Build24(reply[6], reply[5], reply[4])};
}

}  // namespace kvx
