/*
 * Answers the set and query requests for the unit's settings. A request either stores its values
 * or, with the query flag in byte 1, leaves them alone; both forms then get the stored state back
 * as their reply, so a set request also shows what was kept of it.
 */
#include "sim/setup_settings.h"

#include "codec/command_code.h"

namespace kvx::sim {

namespace {
bool IsQuery(std::uint8_t b) { return (b & QueryFlag) != 0; }
}  // namespace

std::optional<Bytes> SetupSettings::Handle(std::span<const std::uint8_t> p) {
    using C = CommandCode;
    // The payload must hold at least the code byte; the length checks come after this read.
    const std::uint8_t code = p[0];
    switch (static_cast<C>(code)) {
    case C::CmdPanStepRates:
    case C::CmdTiltStepRates: {
        // A query must be as long as a set request here, even though its value bytes are ignored.
        if (p.size() < 6) return std::nullopt;
        StepRates& r = stepRates_[code == +C::CmdPanStepRates ? 0 : 1];
        if (!IsQuery(p[1])) r = {Get16(p, 2), Get16(p, 4)};
        Bytes out{code};
        Put16(out, r.min);
        Put16(out, r.max);
        return out;
    }
    case C::CmdRates: {
        if (p.size() < 9) return std::nullopt;
        // Byte 1 is both the flag and the first rate, so a stored pan start/stop value never has
        // the query flag set.
        if (!IsQuery(p[1])) std::copy(p.begin() + 1, p.begin() + 9, rates_.begin());
        Bytes out{code};
        out.insert(out.end(), rates_.begin(), rates_.end());
        return out;
    }
    case C::CmdRamps:
        // Takes the pan and tilt ramp bytes from the stored rates without their top bit; the
        // initial rates give 50 and 50.
        return Bytes{code, static_cast<std::uint8_t>(rates_[1] & 0x7F), static_cast<std::uint8_t>(rates_[5] & 0x7F)};
    case C::CmdGetMaxSpeeds:
        return Bytes{code, maxSpeeds_[0], maxSpeeds_[1]};
    case C::CmdSetMaxSpeeds:
        if (p.size() < 3) return std::nullopt;
        maxSpeeds_ = {p[1], p[2]};
        return Bytes{code, maxSpeeds_[0], maxSpeeds_[1]};
    case C::CmdAutoMaxSpeed: {
        if (p.size() < 4) return std::nullopt;
        // Bit 0x40 picks the power-up set instead of the current one, and the reply repeats the
        // bit to tell which set it carries.
        const bool initial = (p[1] & 0x40) != 0;
        auto& set = autoMax_[initial ? 1 : 0];
        if (!IsQuery(p[1])) set = {p[2], p[3]};
        return Bytes{code, static_cast<std::uint8_t>(initial ? 0x40 : 0x00), set[0], set[1]};
    }
    case C::CmdCommTimeout:
        if (p.size() < 2) return std::nullopt;
        if (!IsQuery(p[1])) commTimeout_ = p[1];
        return Bytes{code, commTimeout_};
    case C::CmdHeater:
        if (p.size() < 2) return std::nullopt;
        if (!IsQuery(p[1])) heater_ = p[1] & 0x03;
        return Bytes{code, heater_};
    case C::CmdNormalReverse:
        if (p.size() < 2) return std::nullopt;
        // Keeps the low six bits, among them 0x10, which ContinuousRotation() reads.
        if (!IsQuery(p[1])) normalReverse_ = p[1] & 0x3F;
        return Bytes{code, normalReverse_};
    case C::CmdEncoder: {
        if (p.size() < 6) return std::nullopt;
        if (!IsQuery(p[1])) encoderLines_ = {Get16(p, 2), Get16(p, 4)};
        Bytes out{code};
        Put16(out, encoderLines_[0]);
        Put16(out, encoderLines_[1]);
        return out;
    }
    case C::CmdFirmwareRev:
        return Bytes{code, firmware_.major, firmware_.minor, firmware_.day, firmware_.month, firmware_.year};
    default:
        return std::nullopt;
    }
}

}  // namespace kvx::sim
