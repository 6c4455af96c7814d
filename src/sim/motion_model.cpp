/*
 * Models a pan/tilt head and its lens drives, with angles in hundredths of a degree and time in
 * milliseconds. SetJog, MoveTo and MoveLensTo only record what is wanted; positions change when
 * Advance applies the elapsed time. On each axis a jog takes precedence over an automatic move,
 * and BoundsOf decides how far either may go. Running into a bound latches a soft or hard hit,
 * which LimitBits reports and which in turn shapes later motion.
 */
#include "sim/motion_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "codec/byte_utils.h"

namespace kvx::sim {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
// An unlimited pan still has to fit the 24-bit angle of the wire.
constexpr double kUnlimitedEnd = 8000000.0;
// Arrival and "standing on a limit" are decided within this many hundredths.
constexpr double kEpsilon = 1e-6;
constexpr double kOnLimit = 0.5;

// For example, 20 degrees per second becomes 2 hundredths per millisecond.
double DegPerSecToHundredthsPerMs(double degPerSec) { return degPerSec * 100.0 / 1000.0; }
}  // namespace

MotionModel::MotionModel(const MotionConfig& config) : config_(config) {
    axes_[kPan].speed = DegPerSecToHundredthsPerMs(config.panSpeed);
    axes_[kTilt].speed = DegPerSecToHundredthsPerMs(config.tiltSpeed);
    // The hard ends must be set before the start position is clamped to them.
    ApplyHardEnds();
    for (int i = 0; i < 4; ++i) SetSoftLimit(i, config.softLimits[static_cast<std::size_t>(i)] * 100.0);
    // Within the mechanical ends, wherever it was asked to stand.
    axes_[kPan].pos = std::clamp(config.startPan * 100.0, axes_[kPan].hard[kLow], axes_[kPan].hard[kHigh]);
    axes_[kTilt].pos = std::clamp(config.startTilt * 100.0, axes_[kTilt].hard[kLow], axes_[kTilt].hard[kHigh]);
}

// Converts the configured ends to the current centre: an end at 100 degrees, with the centre moved
// by 30, lies at 7000.
void MotionModel::ApplyHardEnds() {
    if (panUnlimited_) {
        axes_[kPan].hard[kLow] = -kUnlimitedEnd;
        axes_[kPan].hard[kHigh] = kUnlimitedEnd;
    } else {
        axes_[kPan].hard[kLow] = config_.panHardCcw * 100.0 - centreShift_[kPan];
        axes_[kPan].hard[kHigh] = config_.panHardCw * 100.0 - centreShift_[kPan];
    }
    // The mechanical ends stay where they are when the centre is taken elsewhere.
    axes_[kTilt].hard[kLow] = config_.tiltHardDown * 100.0 - centreShift_[kTilt];
    axes_[kTilt].hard[kHigh] = config_.tiltHardUp * 100.0 - centreShift_[kTilt];
}

void MotionModel::SetOffsets(double pan, double tilt) {
    offsets_[kPan] = pan;
    offsets_[kTilt] = tilt;
}

// Replaces the jog of both axes and the lenses in one go. A zero speed byte ends that axis's jog
// but leaves an automatic move running, while any other speed cancels the move.
void MotionModel::SetJog(std::uint8_t control, std::span<const std::uint8_t, 6> jog) {
    SetOverride(BitIsSet(control, 2));
    const bool panRight = BitIsSet(control, 7);
    const bool tiltUp = BitIsSet(control, 6);
    const double panFactor = BitIsSet(control, 4) ? config_.lowSpeedFactor : 1.0;
    const double tiltFactor = BitIsSet(control, 3) ? config_.lowSpeedFactor : 1.0;

    auto setAxis = [this](int axis, std::uint8_t speed, bool positive, double factor) {
        Axis& a = axes_[static_cast<std::size_t>(axis)];
        a.jogRate = (positive ? 1.0 : -1.0) * a.speed * factor * speed / 255.0;
        if (speed != 0) a.autoMove = false;
    };
    setAxis(kPan, jog[0], panRight, panFactor);
    setAxis(kTilt, jog[1], tiltUp, tiltFactor);

    for (int i = 0; i < kLensCount; ++i) {
        LensDrive& l = lenses_[static_cast<std::size_t>(i)];
        const std::uint8_t b = jog[static_cast<std::size_t>(2 + i)];
        // Bit 0 is the direction, so the speed is the upper seven bits, 0 to 127.
        const int magnitude = b >> 1;
        // Zoom bytes raise the position with bit 0 clear, focus bytes with it
        // set, so pushing either lens pad up raises the position it shows.
        const bool zoom = (i % 2) == 0;
        bool increase = zoom ? !BitIsSet(b, 0) : BitIsSet(b, 0);
        if (l.reversed) increase = !increase;
        l.jogRate = l.enabled ? (increase ? 1.0 : -1.0) * config_.lensSpeed / 1000.0 * magnitude / 127.0 : 0.0;
        if (magnitude != 0 && l.enabled) l.autoMove = false;
    }
}

void MotionModel::StopJog() {
    for (auto& a : axes_) a.jogRate = 0;
    for (auto& l : lenses_) l.jogRate = 0;
}

bool MotionModel::Jogging() const {
    for (const auto& a : axes_)
        if (a.jogRate != 0) return true;
    for (const auto& l : lenses_)
        if (l.jogRate != 0) return true;
    return false;
}

// An axis without a target keeps what it was doing.
void MotionModel::MoveTo(std::optional<double> pan, std::optional<double> tilt) {
    const std::optional<double> targets[2] = {pan, tilt};
    for (int i = 0; i < 2; ++i) {
        if (!targets[i]) continue;
        Axis& a = axes_[static_cast<std::size_t>(i)];
        a.dest = *targets[i];
        const double way = a.dest - a.pos;
        // The axis halts short of its target by the arrival error, but by no more than the way
        // itself, so it cannot be sent backwards. From 0 to 1000 with an error of 0.1 degrees it
        // stops at 990.
        const double shortBy = std::min(config_.arrivalError * 100.0, std::abs(way));
        a.stop = a.dest - std::copysign(shortBy, way);
        a.autoMove = true;
        a.jogRate = 0;
    }
}

void MotionModel::MoveLensTo(const std::array<double, 4>& positions) {
    for (std::size_t i = 0; i < lenses_.size(); ++i) {
        LensDrive& l = lenses_[i];
        if (!l.enabled) continue;
        l.dest = std::clamp(positions[i], 0.0, 255.0);
        l.autoMove = true;
        l.jogRate = 0;
    }
}

void MotionModel::StopMoves() {
    for (auto& a : axes_) a.autoMove = false;
    for (auto& l : lenses_) l.autoMove = false;
}

bool MotionModel::MoveActive() const {
    for (const auto& a : axes_)
        if (a.autoMove) return true;
    for (const auto& l : lenses_)
        if (l.autoMove) return true;
    return false;
}

double MotionModel::TimeToArrival() const {
    // The slowest drive decides. Starting below zero tells "nothing is moving", which returns
    // infinity, from "already there", which returns 0. Limits that would end a move sooner are not
    // considered.
    double t = -kInf;
    for (const auto& a : axes_)
        if (a.autoMove) t = std::max(t, std::abs(a.stop - a.pos) / (a.speed * a.autoScale));
    for (const auto& l : lenses_)
        if (l.autoMove) t = std::max(t, std::abs(l.dest - l.pos) / (config_.lensSpeed / 1000.0));
    return t < 0 ? kInf : t;
}

void MotionModel::Advance(double ms) {
    // Zero still lets a move that has nothing left to go end.
    if (ms < 0) return;
    for (int i = 0; i < 2; ++i) AdvanceAxis(i, ms);
    for (auto& l : lenses_) AdvanceLens(l, ms);
}

// The override lifts the soft limits of both axes; unlimited pan lifts only those of pan.
bool MotionModel::SoftActive(int axis) const {
    if (override_) return false;
    return !(axis == kPan && panUnlimited_);
}

// Builds the reachable range in steps whose order matters: hard ends, tighter soft limits, the
// present position, then latched hard hits.
MotionModel::Bounds MotionModel::BoundsOf(int axis) const {
    const Axis& a = axes_[static_cast<std::size_t>(axis)];
    Bounds b{a.hard[kLow], a.hard[kHigh], false, false};
    if (SoftActive(axis)) {
        // A soft limit counts only when strictly inside the hard end, so where both coincide the
        // hit is a hard one.
        if (a.soft[kLow] > b.lo) b = {a.soft[kLow], b.hi, true, b.hiSoft};
        if (a.soft[kHigh] < b.hi) b = {b.lo, a.soft[kHigh], b.loSoft, true};
    }
    // An axis already beyond a bound (the override was just switched off) may
    // come back inside but not go further out.
    b.lo = std::min(b.lo, a.pos);
    b.hi = std::max(b.hi, a.pos);
    // A latched hard hit puts the bound at the axis itself: it may back away, but cannot return
    // towards that end until FaultReset.
    if (a.hardHit[kLow]) b = {a.pos, b.hi, false, b.hiSoft};
    if (a.hardHit[kHigh]) b = {b.lo, a.pos, b.loSoft, false};
    return b;
}

bool MotionModel::CanMove(int axis, int end) const {
    const Bounds b = BoundsOf(axis);
    const double pos = axes_[static_cast<std::size_t>(axis)].pos;
    return end == kHigh ? pos < b.hi - kEpsilon : pos > b.lo + kEpsilon;
}

double MotionModel::Velocity(int axis) const {
    const Axis& a = axes_[static_cast<std::size_t>(axis)];
    if (a.jogRate != 0) return a.jogRate;
    // This is the remaining distance, not a rate; MoveBits uses only the sign.
    if (a.autoMove) return a.stop - a.pos;
    return 0;
}

void MotionModel::AdvanceAxis(int axis, double ms) {
    Axis& a = axes_[static_cast<std::size_t>(axis)];
    double target;
    if (a.jogRate != 0) {
        target = a.pos + a.jogRate * ms;
    } else if (a.autoMove) {
        const double remaining = a.stop - a.pos;
        const double step = a.speed * a.autoScale * ms;
        // The last step lands exactly on the stop, which the equality test for arrival below
        // relies on.
        target = std::abs(remaining) <= step + kEpsilon ? a.stop : a.pos + std::copysign(step, remaining);
    } else {
        return;
    }
    const Bounds b = BoundsOf(axis);
    // Reaching a bound exactly is no hit; only trying to pass it is. A hit ends an automatic move,
    // whereas a jog rate stays set.
    if (target > b.hi) {
        a.pos = b.hi;
        (b.hiSoft ? a.softHit : a.hardHit)[kHigh] = true;
        a.autoMove = false;
    } else if (target < b.lo) {
        a.pos = b.lo;
        (b.loSoft ? a.softHit : a.hardHit)[kLow] = true;
        a.autoMove = false;
    } else {
        a.pos = target;
        if (a.autoMove && a.pos == a.stop) a.autoMove = false;
    }
    ClearSoftHitsOffLimit(axis);
}

void MotionModel::AdvanceLens(LensDrive& l, double ms) {
    const double speed = config_.lensSpeed / 1000.0;
    if (l.jogRate != 0) {
        l.pos = std::clamp(l.pos + l.jogRate * ms, 0.0, 255.0);
    } else if (l.autoMove) {
        const double remaining = l.dest - l.pos;
        const double step = speed * ms;
        if (std::abs(remaining) <= step + kEpsilon) {
            l.pos = l.dest;
            l.autoMove = false;
        } else {
            l.pos += std::copysign(step, remaining);
        }
    }
}

// Soft hits clear themselves once the axis is more than half a hundredth inside the limit, or when
// soft limits do not apply. Hard hits are untouched.
void MotionModel::ClearSoftHitsOffLimit(int axis) {
    Axis& a = axes_[static_cast<std::size_t>(axis)];
    if (!SoftActive(axis)) {
        a.softHit[kLow] = a.softHit[kHigh] = false;
        return;
    }
    if (a.pos > a.soft[kLow] + kOnLimit) a.softHit[kLow] = false;
    if (a.pos < a.soft[kHigh] - kOnLimit) a.softHit[kHigh] = false;
}

void MotionModel::SetSoftLimit(int index, double value) {
    // Indexes 0 to 3 are pan high, pan low, tilt high and tilt low.
    const int axis = index < 2 ? kPan : kTilt;
    const int end = (index % 2) == 0 ? kHigh : kLow;
    Axis& a = axes_[static_cast<std::size_t>(axis)];
    a.soft[end] = value;
    a.softHit[end] = false;
}

double MotionModel::SoftLimit(int index) const {
    const int axis = index < 2 ? kPan : kTilt;
    const int end = (index % 2) == 0 ? kHigh : kLow;
    return axes_[static_cast<std::size_t>(axis)].soft[end];
}

void MotionModel::SetOverride(bool on) {
    // The flag is set first because SoftActive, used by the clearing below, reads it.
    override_ = on;
    if (on)
        for (int i = 0; i < 2; ++i) ClearSoftHitsOffLimit(i);
}

void MotionModel::SetPanUnlimited(bool on) {
    if (on == panUnlimited_) return;
    panUnlimited_ = on;
    // Switching back may leave the axis outside the restored ends. Its position is not forced;
    // BoundsOf lets it come back inside.
    ApplyHardEnds();
    ClearSoftHitsOffLimit(kPan);
}

void MotionModel::SetAutoSpeed(int axis, std::uint8_t value) {
    // Zero is raised to 1, since a scale of 0 would divide by zero in TimeToArrival and leave the
    // move without progress. 255 gives full speed.
    axes_[static_cast<std::size_t>(axis)].autoScale = std::max<int>(value, 1) / 255.0;
}

void MotionModel::SetLensDrive(int lens, bool enabled, bool reversed) {
    LensDrive& l = lenses_[static_cast<std::size_t>(lens)];
    l.enabled = enabled;
    l.reversed = reversed;
    if (!enabled) {
        l.jogRate = 0;
        l.autoMove = false;
    }
}

// Clears the hard hits only.
void MotionModel::FaultReset() {
    for (auto& a : axes_) a.hardHit[kLow] = a.hardHit[kHigh] = false;
}

// Makes the present position the new zero and returns the shift per axis to the caller. Soft
// limits are not changed here.
std::array<double, 2> MotionModel::TakeCentreHere() {
    std::array<double, 2> shift{};
    for (std::size_t i = 0; i < 2; ++i) {
        Axis& a = axes_[i];
        shift[i] = a.pos;
        a.pos = 0;
        // Target and stop shift along, so a move under way still ends at the same physical place.
        a.dest -= shift[i];
        a.stop -= shift[i];
        // The shift is summed even while pan is unlimited, so the mechanical ends are right when
        // that is switched off.
        centreShift_[i] += shift[i];
    }
    ApplyHardEnds();
    return shift;
}

std::uint8_t MotionModel::LimitBits(int axis) const {
    const Axis& a = axes_[static_cast<std::size_t>(axis)];
    std::uint8_t bits = 0;
    bits = AssignBit(bits, 4, a.hardHit[kLow]);
    bits = AssignBit(bits, 5, a.hardHit[kHigh]);
    bits = AssignBit(bits, 6, a.softHit[kLow]);
    bits = AssignBit(bits, 7, a.softHit[kHigh]);
    return bits;
}

std::uint8_t MotionModel::MoveBits() const {
    std::uint8_t bits = 0;
    const double tilt = Velocity(kTilt);
    const double pan = Velocity(kPan);
    // A direction bit needs both a wish to move and room to do so; pushing against a limit shows
    // no motion.
    bits = AssignBit(bits, 0, tilt < 0 && CanMove(kTilt, kLow));
    bits = AssignBit(bits, 1, tilt > 0 && CanMove(kTilt, kHigh));
    bits = AssignBit(bits, 2, pan < 0 && CanMove(kPan, kLow));
    bits = AssignBit(bits, 3, pan > 0 && CanMove(kPan, kHigh));
    bits = AssignBit(bits, 4, override_);
    // This covers lens moves as well, so it can be set while both axes stand still.
    bits = AssignBit(bits, 6, MoveActive());
    bits = AssignBit(bits, 7, panUnlimited_);
    return bits;
}

}  // namespace kvx::sim
