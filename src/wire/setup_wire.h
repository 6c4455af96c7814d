#pragma once
// The request and reply layouts of the unit's setup settings: step rates, move
// profile, automatic move maximum speeds, identity, time-out, heater, firmware,
// motor and resolver directions, encoders, resolver centre and the two
// alignment procedures. Pure functions over payloads (byte 0 the code); each
// decoder returns nothing for a reply shorter than the bytes it reads.
//
// Multi-byte values travel least significant byte first; step rates are
// unsigned 16-bit, encoder line counts signed 16-bit, readings signed 24-bit.

#include <QDate>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvx::setup {

using Bytes = std::vector<std::uint8_t>;
using Reply = std::span<const std::uint8_t>;

// Bit 6 of byte 1 of CmdAutoMaxSpeed picks the power-up set (a query also sets
// QueryFlag).
inline constexpr std::uint8_t kInitialSet = 0x40;

struct AxisPair {
    int pan = 0;
    int tilt = 0;
    bool operator==(const AxisPair&) const = default;
};

// ---- step rates, 0xA1 (pan) and 0xA2 (tilt)
struct StepRates {
    int min = 0;
    int max = 0;
    bool operator==(const StepRates&) const = default;
};
Bytes StepRatesRequest(std::uint8_t code, StepRates rates);
Bytes StepRatesQuery(std::uint8_t code);
std::optional<StepRates> DecodeStepRates(Reply reply);

// ---- move profile, 0x92
struct MoveProfile {
    AxisPair safe;   // start/stop speed
    AxisPair ramp;   // move-to ramp
    AxisPair decel;  // accel/decel rate
    bool operator==(const MoveProfile&) const = default;
};
Bytes RatesRequest(const MoveProfile& profile);
Bytes RatesQuery();
// Start/stop speeds AND 0x7F; an accel/decel rate above 63 reads as 1.
std::optional<MoveProfile> DecodeRates(Reply reply);
// 0x86: ramps AND 0x7F, 0 reads as 1.
std::optional<AxisPair> DecodeRamps(Reply reply);
// 0x98, 0x99: single-byte maximum speeds, 0 reads as 1.
std::optional<AxisPair> DecodeMaxSpeeds(Reply reply);

// ---- automatic move maximum speeds, 0x9C
enum class SpeedSet { Current, Initial };
Bytes AutoMaxRequest(SpeedSet set, AxisPair speeds);
Bytes AutoMaxQuery(SpeedSet set);
struct AutoMax {
    SpeedSet set = SpeedSet::Current;
    AxisPair speeds;
    bool operator==(const AutoMax&) const = default;
};
std::optional<AutoMax> DecodeAutoMax(Reply reply);

// ---- identity, time-out, heater, firmware: 0x9F, 0x96, 0x97, 0x9A
// The value of byte 1 of a reply.
std::optional<int> DecodeByte1(Reply reply);
// What the time-out bar can show of a reported time-out.
int CommTimeoutShown(int seconds);
inline constexpr int kMaxCommTimeout = 120;
// Bits 1-0 of a heater reply.
int HeaterMode(int byte1);
// The calendar date of year 2000 + year, month, day; a month or day out of
// range rolls over into the months and years around it (day 0 is the last day
// of the month before).
QDate FirmwareDate(int year, int month, int day);
// "Rev 2.03  15/01/2005" with the locale's short date.
std::optional<QString> FirmwareText(Reply reply, const QLocale& locale);

// ---- mechanics: 0x95, 0xA5, 0x90/0x91, 0x9D, 0x9E
// Bits 0-3 the motor and resolver directions, bit 4 continuous rotation, bit 5
// inverted mount; bits 6 and 7 are never set.
inline constexpr std::uint8_t kNormalReverseMask = 0x3F;
std::optional<std::uint8_t> DecodeNormalReverse(Reply reply);
Bytes EncoderRequest(AxisPair lineCounts);
Bytes EncoderQuery();
std::optional<AxisPair> DecodeEncoder(Reply reply);
// Two signed 24-bit readings in bytes 1-3 and 4-6: the centre replies and the
// encoder alignment's result.
std::optional<AxisPair> DecodeReadings(Reply reply);
struct Homing {
    bool panFound = false;
    bool tiltFound = false;
    AxisPair index;
    bool operator==(const Homing&) const = default;
};
std::optional<Homing> DecodeHoming(Reply reply);
// A reading, or "No Index" when the index point was not found.
QString IndexText(bool found, int reading);

}  // namespace kvx::setup
