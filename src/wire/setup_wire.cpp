/*
 * Encodes the setup requests and decodes their replies into plain values. Multi-byte numbers
 * travel low byte first through the small helpers at the top. Several requests carry a flag byte
 * after the code that the replies lack, so request and reply offsets differ and must not be
 * shared. Decoders return nothing for a short reply and leave checking the code to the caller.
 */
#include "wire/setup_wire.h"

#include <algorithm>

#include "codec/byte_utils.h"
#include "codec/command_code.h"

namespace kvx::setup {

namespace {
// Low and High also split negative numbers, as two's complement: -300 goes out as D4 FE (hex).
std::uint8_t Low(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t High(int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
// No sign is applied, so FF FF (hex) reads as 65535, where Signed16 is for values that may be
// negative.
int Unsigned16(Reply r, std::size_t at) { return r[at] | (r[at + 1] << 8); }
int Signed16(Reply r, std::size_t at) { return Build16(r[at + 1], r[at]); }
int Signed24(Reply r, std::size_t at) { return Build24(r[at + 2], r[at + 1], r[at]); }
int OneIfZero(int v) { return v == 0 ? 1 : v; }
}  // namespace

Bytes StepRatesRequest(std::uint8_t code, StepRates rates) {
    return {code, 0x00, Low(rates.min), High(rates.min), Low(rates.max), High(rates.max)};
}

Bytes StepRatesQuery(std::uint8_t code) { return {code, QueryFlag, 0, 0, 0, 0}; }

std::optional<StepRates> DecodeStepRates(Reply r) {
    if (r.size() < 5) return std::nullopt;
    // The rates start at byte 1 here but at byte 2 in StepRatesRequest, which has a flag byte in
    // between.
    return StepRates{Unsigned16(r, 1), Unsigned16(r, 3)};
}

Bytes RatesRequest(const MoveProfile& p) {
    // Bit 7 of byte 1 is the query flag, so a start/stop speed never sets it.
    return {+CommandCode::CmdRates,
            static_cast<std::uint8_t>(p.safe.pan & 0x7F),
            Low(p.ramp.pan),
            Low(p.decel.pan),
            0,
            static_cast<std::uint8_t>(p.safe.tilt & 0x7F),
            Low(p.ramp.tilt),
            Low(p.decel.tilt),
            0};
}

Bytes RatesQuery() { return {+CommandCode::CmdRates, QueryFlag, 0, 0, 0, 0, 0, 0, 0}; }

std::optional<MoveProfile> DecodeRates(Reply r) {
    // Eight bytes reach the tilt deceleration in r[7]; the zero that ends the request is not
    // required of a reply.
    if (r.size() < 8) return std::nullopt;
    // A deceleration above 63 is replaced by 1, not capped at 63.
    auto decel = [](int v) { return v > 63 ? 1 : v; };
    MoveProfile p;
    p.safe = {r[1] & 0x7F, r[5] & 0x7F};
    p.ramp = {r[2], r[6]};
    p.decel = {decel(r[3]), decel(r[7])};
    return p;
}

std::optional<AxisPair> DecodeRamps(Reply r) {
    if (r.size() < 3) return std::nullopt;
    // The mask comes before the zero test, so a byte of 0x80 also becomes 1.
    return AxisPair{OneIfZero(r[1] & 0x7F), OneIfZero(r[2] & 0x7F)};
}

std::optional<AxisPair> DecodeMaxSpeeds(Reply r) {
    if (r.size() < 3) return std::nullopt;
    return AxisPair{OneIfZero(r[1]), OneIfZero(r[2])};
}

Bytes AutoMaxRequest(SpeedSet set, AxisPair speeds) {
    return {+CommandCode::CmdAutoMaxSpeed, set == SpeedSet::Initial ? kInitialSet : std::uint8_t(0x00), Low(speeds.pan),
            Low(speeds.tilt)};
}

Bytes AutoMaxQuery(SpeedSet set) {
    const auto initial = set == SpeedSet::Initial ? kInitialSet : 0;
    // The query flag and the set selector share byte 1, so a query can still name the set it asks
    // about.
    return {+CommandCode::CmdAutoMaxSpeed, static_cast<std::uint8_t>(QueryFlag | initial), 0, 0};
}

std::optional<AutoMax> DecodeAutoMax(Reply r) {
    if (r.size() < 4) return std::nullopt;
    return AutoMax{BitIsSet(r[1], 6) ? SpeedSet::Initial : SpeedSet::Current, {r[2], r[3]}};
}

std::optional<int> DecodeByte1(Reply r) {
    if (r.size() < 2) return std::nullopt;
    return r[1];
}

// Only the upper end is limited; zero and negative values pass through.
int CommTimeoutShown(int seconds) { return std::min(seconds, kMaxCommTimeout); }

int HeaterMode(int byte1) { return byte1 & 0x03; }

QDate FirmwareDate(int year, int month, int day) {
    // Counting on from January 1 gives a valid date even for odd bytes: year 24, month 2, day 30
    // becomes March 1, 2024, and month 0 falls in the previous December.
    return QDate(2000 + year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

std::optional<QString> FirmwareText(Reply r, const QLocale& locale) {
    if (r.size() < 6) return std::nullopt;
    // The reply holds day, month, year in bytes 3 to 5, the reverse of the parameter order.
    const QDate date = FirmwareDate(r[5], r[4], r[3]);
    return QStringLiteral("Rev %1.%2  %3")
        .arg(int(r[1]))
        .arg(int(r[2]), 2, 10, QLatin1Char('0'))
        .arg(locale.toString(date, QLocale::ShortFormat));
}

std::optional<std::uint8_t> DecodeNormalReverse(Reply r) {
    if (r.size() < 2) return std::nullopt;
    return static_cast<std::uint8_t>(r[1] & kNormalReverseMask);
}

Bytes EncoderRequest(AxisPair c) {
    return {+CommandCode::CmdEncoder, 0x00, Low(c.pan), High(c.pan), Low(c.tilt), High(c.tilt)};
}

Bytes EncoderQuery() { return {+CommandCode::CmdEncoder, QueryFlag, 0, 0, 0, 0}; }

std::optional<AxisPair> DecodeEncoder(Reply r) {
    if (r.size() < 5) return std::nullopt;
    // Counts are signed and start right after the code, one byte earlier than in EncoderRequest.
    return AxisPair{Signed16(r, 1), Signed16(r, 3)};
}

std::optional<AxisPair> DecodeReadings(Reply r) {
    if (r.size() < 7) return std::nullopt;
    return AxisPair{Signed24(r, 1), Signed24(r, 4)};
}

std::optional<Homing> DecodeHoming(Reply r) {
    if (r.size() < 8) return std::nullopt;
    // Byte 1 holds the two flags in bits 0 and 1, so the 24-bit readings start at byte 2 and end
    // at byte 7.
    return Homing{BitIsSet(r[1], 0), BitIsSet(r[1], 1), {Signed24(r, 2), Signed24(r, 5)}};
}

QString IndexText(bool found, int reading) {
    // The reading is ignored when nothing was found, so a leftover number is not shown as a
    // position.
    return found ? QString::number(reading) : QStringLiteral("No Index");
}

}  // namespace kvx::setup
