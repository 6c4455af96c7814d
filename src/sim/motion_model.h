#pragma once
// Pan, tilt and the four lens drives of the unit, moved over time.
//
// Positions are hundredths of a degree in the unit's own frame, whose zero is
// the physical centre; what the unit reports is that plus the angle offsets.
// Motion is piecewise linear (no ramps), so Advance() gives the same result
// however the time is cut up, and the model needs no timer: the owner calls
// Advance() with the time passed whenever it has to know where it is.
//
// Limits: the soft limits stop motion unless the override is on (and pan has
// none while it is unlimited); the hard limits are the mechanical ends and
// always stop it. Hitting a soft limit lights its bit while the axis stands on
// it; hitting a hard end latches its bit, and motion towards that end, until
// a fault reset.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kvx::sim {

struct MotionConfig {
    double panSpeed = 30.0;   // degrees per second at full speed
    double tiltSpeed = 15.0;
    double lowSpeedFactor = 0.1;  // jog with the low-speed bit
    double lensSpeed = 64.0;      // lens positions per second at full speed
    double panHardCcw = -180.0;   // degrees
    double panHardCw = 180.0;
    double tiltHardDown = -90.0;
    double tiltHardUp = 90.0;
    std::array<double, 4> softLimits{170.0, -170.0, 80.0, -80.0};  // CW, CCW, Up, Down
    double startPan = 0.0;  // degrees, where the unit stands at power-up
    double startTilt = 0.0;
    // Automatic moves end this many degrees short of their destination (along
    // the way they came), for tests of how accurately moves end; jogs are exact.
    double arrivalError = 0.0;
};

class MotionModel {
public:
    static constexpr int kPan = 0;
    static constexpr int kTilt = 1;
    static constexpr int kLensCount = 4;  // zoom 1, focus 1, zoom 2, focus 2

    explicit MotionModel(const MotionConfig& config = {});

    double Position(int axis) const { return axes_[std::size_t(axis)].pos; }
    // Where a move is heading; the position itself when none is.
    double Destination(int axis) const { return axes_[std::size_t(axis)].autoMove ? axes_[std::size_t(axis)].dest : axes_[std::size_t(axis)].pos; }
    double Lens(int i) const { return lenses_[std::size_t(i)].pos; }
    double LensDestination(int i) const { return lenses_[std::size_t(i)].autoMove ? lenses_[std::size_t(i)].dest : lenses_[std::size_t(i)].pos; }

    // Reported frame = own frame + offset.
    void SetOffsets(double pan, double tilt);
    double Offset(int axis) const { return offsets_[std::size_t(axis)]; }

    // The poll's control byte and six jog bytes. Jogging an axis ends a move on it.
    void SetJog(std::uint8_t control, std::span<const std::uint8_t, 6> jog);
    void StopJog();
    bool Jogging() const;

    // An axis left empty keeps its position.
    void MoveTo(std::optional<double> pan, std::optional<double> tilt);
    void MoveLensTo(const std::array<double, 4>& positions);
    // The stop request: every move ends where it is.
    void StopMoves();
    bool MoveActive() const;
    // Milliseconds until the current move has ended on every axis; infinity when none runs.
    double TimeToArrival() const;

    void Advance(double ms);

    // Index 0 CW, 1 CCW, 2 Up, 3 Down.
    void SetSoftLimit(int index, double value);
    double SoftLimit(int index) const;
    void SetOverride(bool on);
    bool Override() const { return override_; }
    void SetPanUnlimited(bool on);
    bool PanUnlimited() const { return panUnlimited_; }
    // Automatic moves run at value / 255 of full speed (value 0 counts as 1).
    void SetAutoSpeed(int axis, std::uint8_t value);
    void SetLensDrive(int lens, bool enabled, bool reversed);

    void FaultReset();
    // Takes the present position as the physical centre; returns the shift applied.
    std::array<double, 2> TakeCentreHere();

    // Status bits: 4 hard limit at the low end (CCW/Down), 5 at the high end,
    // 6 soft limit low, 7 soft limit high.
    std::uint8_t LimitBits(int axis) const;
    bool AnyLimitLit() const { return LimitBits(kPan) != 0 || LimitBits(kTilt) != 0; }
    // MoveStatus bits 0..3 (down, up, CCW, CW), 4 (override), 6 (a move runs), 7 (pan unlimited).
    std::uint8_t MoveBits() const;

private:
    enum End { kLow = 0, kHigh = 1 };
    struct Axis {
        double pos = 0;
        double dest = 0;   // what the unit reports as the destination
        double stop = 0;   // where the move actually ends (dest less the arrival error)
        bool autoMove = false;
        double jogRate = 0;  // hundredths per ms, signed
        double speed = 0;    // full speed, hundredths per ms
        double autoScale = 1.0;
        double hard[2]{};
        double soft[2]{};
        bool softHit[2]{};
        bool hardHit[2]{};
    };
    struct LensDrive {
        double pos = 0;
        double dest = 0;
        bool autoMove = false;
        double jogRate = 0;  // positions per ms, signed
        bool enabled = true;
        bool reversed = false;
    };
    struct Bounds {
        double lo, hi;
        bool loSoft, hiSoft;
    };

    bool SoftActive(int axis) const;
    Bounds BoundsOf(int axis) const;
    bool CanMove(int axis, int end) const;
    double Velocity(int axis) const;
    void AdvanceAxis(int axis, double ms);
    void AdvanceLens(LensDrive& l, double ms);
    void ClearSoftHitsOffLimit(int axis);
    void ApplyHardEnds();

    MotionConfig config_;
    std::array<Axis, 2> axes_;
    std::array<LensDrive, kLensCount> lenses_;
    std::array<double, 2> offsets_{};
    std::array<double, 2> centreShift_{};
    bool override_ = false;
    bool panUnlimited_ = false;
};

}  // namespace kvx::sim
