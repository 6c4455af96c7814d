#pragma once
// Drive faults for practice and tests: an axis that has been driven for a set
// time reports a direction fault or a time-out (status bits 2 and 3 of its
// axis byte), stops, and keeps the bit lit until a fault reset. Time counts
// only while the axis is moving; each axis counts its own.

#include <array>
#include <cstdint>

#include "sim/fault_injector.h"
#include "sim/motion_model.h"

namespace kvx::sim {

class DriveFaults {
public:
    explicit DriveFaults(const FaultConfig& config = {});

    // Milliseconds of driving before the next fault rises, given what moves
    // now; infinity when none can.
    double TimeToFault(const MotionModel& motion) const;
    // Counts `ms` of driving for the axes moving now; true when a fault rose.
    bool Drive(const MotionModel& motion, double ms);
    // Bit 2 direction fault, bit 3 time-out.
    std::uint8_t Bits(int axis) const { return bits_[static_cast<std::size_t>(axis)]; }
    bool Any() const { return bits_[0] != 0 || bits_[1] != 0; }
    void Reset();

private:
    static bool Moving(const MotionModel& motion, int axis);
    // The driving time after which `bit` rises; 0 when it never does.
    std::array<double, 2> after_{};  // direction fault, time-out
    std::array<double, 2> driven_{};
    std::array<std::uint8_t, 2> bits_{};
};

}  // namespace kvx::sim
