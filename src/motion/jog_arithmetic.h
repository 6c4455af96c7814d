#pragma once
// The jog pads' arithmetic, apart from any widget: what a pointer position, a
// button and a key leave in the jog state that the next poll carries.
//
// Pan/tilt pad: 0..513 units both ways (195 x 195 pixels, 513/195 units per
// pixel), centre (255, 255). Each axis gives |rounded coordinate - 255| as its
// speed, no dead zone, halves rounded to even; right of the centre is pan right,
// above it tilt up. The last half unit at the right and bottom edges would give
// 256..258 and gives 255.
//
// Lens pads: 39 x 121 pixels. v = 128 - floor(y / 0.46875), limited to -127..127;
// byte = 2|v| with the direction in bit 0, set for zoom at or below the middle and
// for focus above it (the two drives turn opposite ways for the same gesture).
//
// Button codes: 1 left, 2 right, 4 middle, summed for a chord; a handler tests
// the exact value, so a chord counts as neither button.

#include <cstdint>
#include <optional>

#include "status/jog_poll.h"

namespace kvx {

inline constexpr double kPadUnits = 513.0;
inline constexpr double kPadPixels = 195.0;
inline constexpr int kPadCentre = 255;
inline constexpr int kLensPadWidth = 39;
inline constexpr int kLensPadHeight = 121;

inline constexpr int kButtonLeft = 1;
inline constexpr int kButtonRight = 2;

// Pad units of a pixel coordinate of the pan/tilt pad.
constexpr double PadUnits(double pixel) { return pixel * kPadUnits / kPadPixels; }

// One axis of the pan/tilt pad at a coordinate in units: the speed, and whether
// the pointer is past the centre (right of it for x, below it for y); empty on
// the centre, where the direction flag keeps its value.
struct PadAxis {
    std::uint8_t speed = 0;
    std::optional<bool> beyondCentre;
    bool operator==(const PadAxis&) const = default;
};
PadAxis PadAxisAt(double units);

// Mouse pointer shape a pad asks for after an event.
enum class PadPointer { Unchanged, Default, CrossHair };

// The Label3 captions of the axis combinations.
inline constexpr const char* kJogDisabled = "Jog Disabled";
inline constexpr const char* kJogPanAndTilt = "Jog Pan And Tilt";
inline constexpr const char* kJogPanOnly = "Jog Pan Only";
inline constexpr const char* kJogTiltOnly = "Jog Tilt Only";

// Pan And Tilt -> Pan Only -> Tilt Only -> Pan And Tilt; returns the new caption.
const char* AdvanceAxisCombination(JogState& s);

// The pan/tilt pad: a button pressed (`pressed`, with the code of that button) or
// the pointer moved (with the code of the buttons held), at (x, y) in pad units.
// `caption` is set when the axis combination changed.
struct PadOutcome {
    PadPointer pointer = PadPointer::Unchanged;
    const char* caption = nullptr;
};
PadOutcome PanTiltPadInput(JogState& s, bool pressed, int button, double x, double y);
// Any button released, the pointer left with the button held, or the grab lost.
void PanTiltPadStop(JogState& s);

// The "Jog" page shown or left. EnterJog returns the caption Label3 shows.
const char* EnterJog(JogState& s);
void LeaveJog(JogState& s);

// The pan/tilt pad jogged from the keyboard: the arrow keys held (opposite keys
// cancel) at speed 128, or 32 when slow, through the same gates and flags as the
// pointer.
inline constexpr std::uint8_t kKeySpeed = 128;
inline constexpr std::uint8_t kKeySlowSpeed = 32;
struct ArrowKeys {
    bool left = false, right = false, up = false, down = false;
    bool any() const { return left || right || up || down; }
};
void PanTiltPadKeys(JogState& s, ArrowKeys keys, bool slow);

// Lens pads: JogBytes elements 2..5.
enum class LensPad { Zoom1 = 2, Focus1 = 3, Zoom2 = 4, Focus2 = 5 };
constexpr bool IsZoom(LensPad pad) { return pad == LensPad::Zoom1 || pad == LensPad::Zoom2; }

// The lens byte for v (pointer above the middle when v > 0).
std::uint8_t LensByte(LensPad pad, int v);
// v of a pixel row, already limited to -127..127.
int LensV(double y);
// A button pressed or the pointer moved on a lens pad, at (x, y) in pixels.
PadPointer LensPadInput(JogState& s, LensPad pad, int button, double x, double y);
void LensPadStop(JogState& s, LensPad pad);
// Page Up (up = true) / Page Down held on a lens pad: |v| 64, or 16 when slow;
// both or neither held stops it.
inline constexpr int kLensKeyV = 64;
inline constexpr int kLensKeySlowV = 16;
void LensPadKeys(JogState& s, LensPad pad, bool pageUp, bool pageDown, bool slow);

}  // namespace kvx
