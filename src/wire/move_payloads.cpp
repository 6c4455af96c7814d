/*
 * Builds the payloads of the positioning moves, code first and then pan before tilt. The absolute
 * moves pass each axis through a hold choice, the delta move converts its angles directly, and
 * center and home are a bare code.
 */
#include "wire/move_payloads.h"

#include "codec/angle_text.h"
#include "codec/byte_utils.h"
#include "codec/command_code.h"

namespace kvx {

namespace {

Payload PanTilt(CommandCode code, std::int32_t pan, std::int32_t tilt) {
    Payload p{+code};
    AppendAngle(p, pan);
    AppendAngle(p, tilt);
    return p;
}

// The hold marker is already a wire value and must bypass DegreesToWire, which would scale it.
std::int32_t AbsoluteField(double degrees, bool hold) { return hold ? kHoldAxis : DegreesToWire(degrees); }

}  // namespace

Payload MoveAbsolutePayload(double pan, double tilt, bool holdPan, bool holdTilt) {
    return PanTilt(CommandCode::CmdMoveAbsolute, AbsoluteField(pan, holdPan), AbsoluteField(tilt, holdTilt));
}

Payload MoveAbsoluteZFPayload(double pan, double tilt, bool holdPan, bool holdTilt,
                              const std::array<std::uint8_t, 4>& lens) {
    Payload p = PanTilt(CommandCode::CmdMoveAbsoluteZF, AbsoluteField(pan, holdPan), AbsoluteField(tilt, holdTilt));
    // The lens bytes follow the two angles as bytes 7 to 10.
    p.insert(p.end(), lens.begin(), lens.end());
    return p;
}

Payload MoveDeltaPayload(double pan, double tilt) {
    return PanTilt(CommandCode::CmdMoveDelta, DegreesToWire(pan), DegreesToWire(tilt));
}

Payload MoveCenterPayload() { return {+CommandCode::CmdMoveCenter}; }

Payload MoveHomePayload() { return {+CommandCode::CmdMoveHome}; }

}  // namespace kvx
