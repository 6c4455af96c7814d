/*
 * Adds up driving time per axis and latches a fault bit when a threshold is reached. TimeToFault
 * lets a caller split an interval at the next fault; Drive then counts that part, using the motion
 * state that held during it.
 */
#include "sim/drive_faults.h"

#include <algorithm>
#include <limits>

namespace kvx::sim {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint8_t kBits[2] = {0x04, 0x08};  // direction fault, time-out
}  // namespace

DriveFaults::DriveFaults(const FaultConfig& config)
    : after_{double(config.directionFaultAfterMs), double(config.timeoutFaultAfterMs)} {}

// MoveBits leaves out an axis pressed against a limit, so such an axis gathers no driving time.
bool DriveFaults::Moving(const MotionModel& motion, int axis) {
    // MoveStatus bits 0/1 tilt down/up, 2/3 pan CCW/CW.
    const std::uint8_t mask = axis == MotionModel::kPan ? 0x0C : 0x03;
    return (motion.MoveBits() & mask) != 0;
}

double DriveFaults::TimeToFault(const MotionModel& motion) const {
    double t = kInf;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        if (!Moving(motion, int(axis))) continue;
        // Both faults share one running total: with a threshold of 5000 and 3000 driven, 2000 ms
        // remain.
        for (std::size_t k = 0; k < 2; ++k)
            if (after_[k] > 0 && !(bits_[axis] & kBits[k])) t = std::min(t, std::max(0.0, after_[k] - driven_[axis]));
    }
    return t;
}

bool DriveFaults::Drive(const MotionModel& motion, double ms) {
    bool rose = false;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        if (!Moving(motion, int(axis))) continue;
        driven_[axis] += ms;
        for (std::size_t k = 0; k < 2; ++k) {
            if (after_[k] <= 0 || (bits_[axis] & kBits[k]) || driven_[axis] < after_[k]) continue;
            bits_[axis] = static_cast<std::uint8_t>(bits_[axis] | kBits[k]);
            rose = true;
        }
    }
    return rose;
}

void DriveFaults::Reset() {
    // The time must go with the bits, or the next Drive of a moving axis would raise the same
    // fault at once.
    driven_ = {};
    bits_ = {};
}

}  // namespace kvx::sim
