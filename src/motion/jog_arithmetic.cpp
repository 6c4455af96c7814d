/*
 * Turns pointer positions and keys into the speed bytes and direction flags of JogState, without
 * knowing any widget. Pointer and arrow keys both become a PadAxis for each axis and meet in
 * StoreAxes(), so the axis selection applies to both alike. Lens input is reduced to a signed v,
 * which LensByte() packs into one byte. Input that does not count as a jog writes zero speed
 * instead of leaving the last one.
 */
#include "motion/jog_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "codec/byte_utils.h"

namespace kvx {

namespace {

std::uint8_t& PanByte(JogState& s) { return s.JogBytes[0]; }
std::uint8_t& TiltByte(JogState& s) { return s.JogBytes[1]; }
std::uint8_t& LensByteOf(JogState& s, LensPad pad) { return s.JogBytes[std::size_t(pad)]; }

// Stores both axes: a deselected axis gets speed 0 but its direction still follows.
void StoreAxes(JogState& s, PadAxis pan, PadAxis tilt) {
    if (pan.beyondCentre) s.PanJogRight = *pan.beyondCentre;
    // The y axis runs downwards, so past the centre means tilt down: y = 300 gives speed 45 and
    // clears TiltJogUp.
    if (tilt.beyondCentre) s.TiltJogUp = !*tilt.beyondCentre;
    PanByte(s) = s.PanJogSelected ? pan.speed : 0;
    TiltByte(s) = s.TiltJogSelected ? tilt.speed : 0;
}

// One axis from two opposite keys: the low one (left, up) or the high one alone.
PadAxis KeyAxis(bool low, bool high, std::uint8_t speed) {
    // Neither or both keys give speed 0 with no direction, so StoreAxes() keeps the last flag.
    if (low == high) return {};
    return {speed, high};
}

}  // namespace

// For example, 254.5 rounds to 254 and gives speed 1 before the centre. 512.6 rounds to 513, a
// distance of 258; without the limit the cast would wrap that to 2.
PadAxis PadAxisAt(double units) {
    const double p = std::nearbyint(units);  // halves to even
    if (p == kPadCentre) return {0, std::nullopt};
    const double distance = std::min(std::abs(p - kPadCentre), 255.0);
    return {static_cast<std::uint8_t>(distance), p > kPadCentre};
}

const char* AdvanceAxisCombination(JogState& s) {
    if (!s.PanJogSelected) {
        s.PanJogSelected = true;
        s.TiltJogSelected = true;
        return kJogPanAndTilt;
    }
    if (s.TiltJogSelected) {
        s.TiltJogSelected = false;
        return kJogPanOnly;
    }
    s.TiltJogSelected = true;
    s.PanJogSelected = false;
    return kJogTiltOnly;
}

PadOutcome PanTiltPadInput(JogState& s, bool pressed, int button, double x, double y) {
    if (!s.JogEnabled) {
        PanTiltPadStop(s);
        return {};
    }
    // Tested before the range, so it works at any position; the speed bytes stay as they are until
    // the next input.
    if (pressed && button == kButtonRight) return {PadPointer::Unchanged, AdvanceAxisCombination(s)};
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    // The floored values are compared, so 512.9 still counts while 513 and -0.1 stop the pad.
    if (button != kButtonLeft || fx < 0 || fx > 512 || fy < 0 || fy > 512) {
        PanTiltPadStop(s);
        return {PadPointer::Default, nullptr};
    }
    StoreAxes(s, PadAxisAt(x), PadAxisAt(y));
    return {PadPointer::CrossHair, nullptr};
}

void PanTiltPadStop(JogState& s) {
    PanByte(s) = 0;
    TiltByte(s) = 0;
}

const char* EnterJog(JogState& s) {
    s.JogEnabled = true;
    PanTiltPadStop(s);
    s.PanJogSelected = true;
    s.TiltJogSelected = true;
    return kJogPanAndTilt;
}

void LeaveJog(JogState& s) {
    s.JogEnabled = false;
    PanTiltPadStop(s);
}

void PanTiltPadKeys(JogState& s, ArrowKeys keys, bool slow) {
    if (!s.JogEnabled) {
        PanTiltPadStop(s);
        return;
    }
    const std::uint8_t speed = slow ? kKeySlowSpeed : kKeySpeed;
    // The y axis runs downwards: the Down key is the pointer below the centre.
    StoreAxes(s, KeyAxis(keys.left, keys.right, speed), KeyAxis(keys.up, keys.down, speed));
}

// Twice at most 127 is 254, which leaves bit 0 free for the direction. With v = 64 zoom gives 128
// and focus 129; with v = -64 it is the other way round.
std::uint8_t LensByte(LensPad pad, int v) {
    const auto magnitude = static_cast<std::uint8_t>(2 * std::min(std::abs(v), 127));
    const bool bit0 = IsZoom(pad) ? v <= 0 : v > 0;
    return AssignBit(magnitude, 0, bit0);
}

// Row 60 is 128 steps down and gives 0; row 120 is 256 steps down, giving -128, which is limited
// to -127.
int LensV(double y) {
    const double v = 128.0 - std::floor(y / 0.46875);
    return static_cast<int>(std::clamp(v, -127.0, 127.0));
}

PadPointer LensPadInput(JogState& s, LensPad pad, int button, double x, double y) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    // The outermost row and column at the top and left are excluded: rows 1 to 120 and columns 1
    // to 38 drive.
    if (button != kButtonLeft || fx <= 0 || fx >= kLensPadWidth || fy <= 0 || fy >= kLensPadHeight) {
        LensPadStop(s, pad);
        return PadPointer::Unchanged;
    }
    LensByteOf(s, pad) = LensByte(pad, LensV(y));
    return PadPointer::CrossHair;
}

void LensPadStop(JogState& s, LensPad pad) { LensByteOf(s, pad) = 0; }

void LensPadKeys(JogState& s, LensPad pad, bool pageUp, bool pageDown, bool slow) {
    if (pageUp == pageDown) {
        LensPadStop(s, pad);
        return;
    }
    const int v = slow ? kLensKeySlowV : kLensKeyV;
    LensByteOf(s, pad) = LensByte(pad, pageUp ? v : -v);
}

}  // namespace kvx
