#pragma once
// The status reply and what the live display makes of it, as pure functions:
// the reply's fields, the gauge values and the indicator colours.
//
//   payload:  code | pan(3) | tilt(3) | PanStatus | TiltStatus | MoveStatus |
//             zoom1 | focus1 | zoom2 | focus2 | [0x31 only: k1 | k2 | k1 bytes | k2 bytes]
//
// Angles are 24-bit two's complement hundredths of a degree, low byte first.

#include <QColor>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvx {

// Bytes 0..13, which every status reply carries.
inline constexpr std::size_t kStatusFixedLength = 14;
// The receiving text of each camera holds this many bytes per reply; the rest is dropped.
inline constexpr std::size_t kCameraTextCapacity = 101;

struct StatusReply {
    std::uint8_t code = 0;
    std::int32_t pan = 0;   // hundredths of a degree
    std::int32_t tilt = 0;  // hundredths of a degree
    std::uint8_t PanStatus = 0;
    std::uint8_t TiltStatus = 0;
    std::uint8_t MoveStatus = 0;
    // Zoom 1, focus 1, zoom 2, focus 2.
    std::array<std::uint8_t, 4> lens{};
    // What each camera sent; empty when the reply brings nothing for it, and then
    // its caption keeps the previous text.
    std::array<std::vector<std::uint8_t>, 2> cameraBytes;

    std::uint8_t CameraConfig() const { return PanStatus & 3; }
    // Bit 5 of MoveStatus: the angles are the destination, not the position.
    bool IsDestination() const { return (MoveStatus & 0x20) != 0; }
    bool PanUnlimited() const { return (MoveStatus & 0x80) != 0; }
};

// The payload within the reply buffer: rxCount counts the payload, the LRC and the ETX.
std::span<const std::uint8_t> StatusPayload(std::span<const std::uint8_t> rx, std::size_t rxCount);

// Reads a status reply's payload, never past its end. A payload without the 14 fixed
// bytes gives nothing. Camera text of code 0x31 is cut to what arrived and to
// kCameraTextCapacity per camera; the second camera's bytes still start after all of
// the first camera's bytes on the wire. *problem (when given) says what was wrong, or
// is cleared.
std::optional<StatusReply> ParseStatusReply(std::span<const std::uint8_t> payload, QString* problem = nullptr);

// A camera's bytes as caption text: upper-case hex digits without leading zero or
// separator, or one Latin-1 character per byte.
QString CameraText(std::span<const std::uint8_t> bytes, bool hexadecimal);

// ---- gauge

// Int() of the unit's number handling: the floor, so Int(-12.75) = -13.
double FloorInt(double value);

struct ScaleRange {
    double minimum = 0;
    double maximum = 0;
    double secondStart = 0;
    double secondEnd = 0;
    bool operator==(const ScaleRange&) const = default;
};
ScaleRange PanScaleRange(float PanOffset);
ScaleRange TiltScaleRange(float TiltOffset);

// A pan angle as drawn: one turn added or taken away when it lies off the scale as
// it stood before this update (min0..max0), then floored.
double PanPointerValue(float angle, double min0, double max0);

struct TravelBand {
    double start = 0;
    double end = 0;
    bool shown = false;  // false: hide it (extent just below its base)
};
// The stretch still to travel, shown from 1 degree on.
TravelBand TravelBandFor(float current, float destination);

// ---- indicators

enum class Indicator {
    CWLed,
    CCWLed,
    UpLed,
    DownLed,
    PTOLed,
    PDELed,
    TTOLed,
    TDELed,
    DesLed,
    ExecLed,
    SLOverLed,
};
inline constexpr std::size_t kIndicatorCount = 11;
const char* IndicatorName(Indicator indicator);

// Indicator colours, as 0xBBGGRR.
namespace lamp {
inline constexpr std::uint32_t Red = 0x0000FF;
inline constexpr std::uint32_t Yellow = 0x00FFFF;
inline constexpr std::uint32_t Green = 0x00FF00;
inline constexpr std::uint32_t Grey = 0xE0E0E0;
inline constexpr std::uint32_t DarkRed = 0x000080;
inline constexpr std::uint32_t Olive = 0x008080;
inline constexpr std::uint32_t DarkGreen = 0x008000;
}  // namespace lamp

// 0xBBGGRR to a colour: red is the low byte.
QColor FromBgr(std::uint32_t bgr);

struct IndicatorColours {
    std::array<std::uint32_t, kIndicatorCount> bgr{};  // indexed by Indicator
    // A hard or soft limit is reported on some axis.
    bool LimitFaultFlag = false;
    std::uint32_t operator[](Indicator i) const { return bgr[std::size_t(i)]; }
};
IndicatorColours ComputeIndicators(std::uint8_t PanStatus, std::uint8_t TiltStatus, std::uint8_t MoveStatus);

// "KVX-400", "KVX-100" or "Unknown".
QString ControllerCaption(std::uint8_t CameraConfig);

}  // namespace kvx
