#pragma once
// The unit's motion and identity settings: step rates, move profile, automatic
// move maximum speeds, communication time-out, heater, motor and resolver
// directions, encoder line counts, resolver centre, firmware. Each is stored as
// the set request gives it and reported by the query form of the same code.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sim/reply_builder.h"

namespace kvx::sim {

struct FirmwareInfo {
    std::uint8_t major = 3;
    std::uint8_t minor = 10;
    std::uint8_t day = 14;
    std::uint8_t month = 6;
    std::uint8_t year = 24;  // minus 2000
};

class SetupSettings {
public:
    // Requests 0x86, 0x92, 0x95..0x99, 0x9A, 0x9C, 0xA1, 0xA2, 0xA5; none for
    // another code or a request too short.
    std::optional<Bytes> Handle(std::span<const std::uint8_t> payload);

    std::uint8_t CurrentAutoMax(int axis) const { return autoMax_[0][static_cast<std::size_t>(axis)]; }
    // The power-up set of the automatic move maximum speeds.
    std::uint8_t InitialAutoMax(int axis) const { return autoMax_[1][static_cast<std::size_t>(axis)]; }
    // axis 0 pan, 1 tilt
    std::uint16_t MinStepRate(int axis) const { return stepRates_[static_cast<std::size_t>(axis)].min; }
    std::uint16_t MaxStepRate(int axis) const { return stepRates_[static_cast<std::size_t>(axis)].max; }
    // The 0x92 bytes 1-8 as stored: pan start/stop, ramp, accel/decel, spare, then tilt.
    const std::array<std::uint8_t, 8>& Rates() const { return rates_; }
    std::uint8_t CommTimeoutSeconds() const { return commTimeout_; }
    std::uint8_t Heater() const { return heater_; }
    std::uint8_t NormalReverse() const { return normalReverse_; }
    std::uint16_t EncoderLines(int axis) const { return encoderLines_[static_cast<std::size_t>(axis)]; }
    const FirmwareInfo& Firmware() const { return firmware_; }
    bool ContinuousRotation() const { return (normalReverse_ & 0x10) != 0; }

    // Resolver readings at the physical centre, in resolver units.
    std::array<std::int32_t, 2> centre{32768, 32768};
    static constexpr double kResolverUnitsPerDegree = 65536.0 / 360.0;

private:
    struct StepRates {
        std::uint16_t min;
        std::uint16_t max;
    };
    std::array<StepRates, 2> stepRates_{{{200, 6000}, {200, 4000}}};
    // Pan start/stop, ramp, accel/decel, spare, then the same for tilt.
    std::array<std::uint8_t, 8> rates_{20, 50, 30, 0, 20, 50, 30, 0};
    // [0] current set, [1] power-up set; pan then tilt.
    std::array<std::array<std::uint8_t, 2>, 2> autoMax_{{{255, 255}, {255, 255}}};
    std::array<std::uint8_t, 2> maxSpeeds_{200, 100};
    std::uint8_t commTimeout_ = 5;
    std::uint8_t heater_ = 1;
    std::uint8_t normalReverse_ = 0;
    std::array<std::uint16_t, 2> encoderLines_{2000, 2000};
    FirmwareInfo firmware_;
};

}  // namespace kvx::sim
