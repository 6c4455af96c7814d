/*
 * Packs camera, lens, video and display settings into command payloads and unpacks the replies,
 * keeping no state between calls. The Next, Toggle, Spin and With functions take a current value
 * and return the changed one, which the caller stores and hands to the matching Set function. Set
 * functions put the command code in byte 0, and reply decoders therefore read from byte 1.
 * Decoders that take a span check its length and return nothing when it is short, but they do not
 * compare the command code, so the caller must route each reply to the right one.
 */
#include "wire/camera_codec.h"

#include <QList>

#include "codec/byte_utils.h"
#include "codec/command_code.h"

namespace kvx {

namespace {
constexpr std::uint8_t kLevelBit = 5;
constexpr std::uint8_t kStopBitsBit = 6;
constexpr std::uint8_t kBlankVout2Bit = 4;
constexpr std::uint8_t kBlankVout1Bit = 5;
constexpr std::uint8_t kPalBit = 3;
constexpr std::uint8_t kDisplayOnBit = 4;
constexpr std::uint8_t kSignedBit = 5;

std::uint8_t U8(unsigned v) { return static_cast<std::uint8_t>(v); }
}  // namespace

// ---- camera port settings

const std::array<QString, 8>& CamBaudNames() {
    // The position in the list is the baud code itself, so the order must not change: code 5 is
    // "38.4".
    static const std::array<QString, 8> names = {"Dis", "9.6", "14.4", "19.2", "28.8", "38.4", "57.6", "115.2"};
    return names;
}

const std::array<QString, 8>& CamFormatNames() {
    static const std::array<QString, 8> names = {"8/N/1", "7/N/1", "7/E/1", "7/O/1",
                                                 "8/N/2", "7/N/2", "7/E/2", "7/O/2"};
    return names;
}

QString LevelName(std::uint8_t comm) {
    return BitIsSet(comm, kLevelBit) ? QStringLiteral("422") : QStringLiteral("232");
}

std::uint8_t FormatIndexOf(std::uint8_t comm) {
    // For 0x50, bits 4-3 give 2 and the stop bit adds 4, so the index is 6, "7/E/2".
    return U8(((comm >> 3) & 3u) + (BitIsSet(comm, kStopBitsBit) ? 4u : 0u));
}

CamPort NextBaud(CamPort p) {
    p.baudIndex = p.baudIndex >= 7 ? 0 : U8(p.baudIndex + 1u);
    // The index is at most 7 here, so adding it to the cleared low bits cannot carry into bit 3.
    // From 0x47 with index 7 the code wraps and comm becomes 0x40.
    p.comm = U8((p.comm & 0xF8u) + p.baudIndex);
    return p;
}

CamPort NextFormat(CamPort p) {
    p.formatIndex = p.formatIndex >= 7 ? 0 : U8(p.formatIndex + 1u);
    // The index is spread over bits 3, 4 and 6, the reverse of FormatIndexOf; going from 3 to 4
    // clears bits 3 and 4 and sets bit 6, while the level bit between them stays.
    p.comm = AssignBit(p.comm, 3, BitIsSet(p.formatIndex, 0));
    p.comm = AssignBit(p.comm, 4, BitIsSet(p.formatIndex, 1));
    p.comm = AssignBit(p.comm, kStopBitsBit, p.formatIndex > 3);
    return p;
}

CamPort ToggleLevel(CamPort p) {
    p.comm = AssignBit(p.comm, kLevelBit, !BitIsSet(p.comm, kLevelBit));
    return p;
}

CamPort DecodeCamComm(std::uint8_t reported) {
    CamPort p;
    p.comm = reported & 0x7F;
    // Both indexes come from the masked byte. NextBaud and NextFormat step from the indexes, not
    // from comm, so a CamPort whose indexes disagree with comm would jump to an unrelated setting.
    p.baudIndex = p.comm & 0x07;
    p.formatIndex = FormatIndexOf(p.comm);
    return p;
}

Bytes CameraCommQuery() { return {+CommandCode::CmdCameraComm, QueryFlag, 0x00}; }
Bytes CameraCommSet(std::uint8_t comm1, std::uint8_t comm2) {
    return {+CommandCode::CmdCameraComm, U8(comm1 & 0x7Fu), U8(comm2 & 0x7Fu)};
}

// ---- camera time-out

CamTimeoutShown DecodeCamTimeout(std::uint8_t reported) {
    // The fallback of 1 step leaves a value that SpinCamTimeout can move in range.
    if (reported == 0 || reported > kMaxCamTimeout) return {1, QStringLiteral("*U*")};
    return {reported, QStringLiteral("%1ms").arg(unsigned(reported) * 8)};
}

std::uint8_t SpinCamTimeout(std::uint8_t steps, bool up) {
    if (up) return steps < kMaxCamTimeout ? U8(steps + 1u) : steps;
    // Going down stops at 1, and a 0 stays 0 because it is not above 1.
    return steps > 1 ? U8(steps - 1u) : steps;
}

QString SpinCamTimeoutText(std::uint8_t steps) { return QStringLiteral("%1ms").arg(unsigned(steps) * 9); }

Bytes CameraTimeoutQuery() { return {+CommandCode::CmdCameraTimeout, QueryFlag, 0x00}; }
Bytes CameraTimeoutSet(std::uint8_t steps1, std::uint8_t steps2) {
    return {+CommandCode::CmdCameraTimeout, steps1, steps2};
}

// ---- lens configuration

Bytes LensConfigSet(const LensConfig& c) {
    return {+CommandCode::CmdLensConfig, U8(c.LensConfig1 & 0x7Fu), c.ZoomMinSpeed[0], c.FocusMinSpeed[0],
            U8(c.LensConfig2 & 0x7Fu),   c.ZoomMinSpeed[1],         c.FocusMinSpeed[1]};
}

Bytes LensConfigQuery(const LensConfig& c) {
    Bytes b = LensConfigSet(c);
    // Replaces the whole first flag byte, so LensConfig1 is not sent in a query.
    b[1] = QueryFlag;
    return b;
}

std::optional<LensConfig> DecodeLensConfig(std::span<const std::uint8_t> r) {
    if (r.size() < kLensConfigLength) return std::nullopt;
    LensConfig c;
    c.LensConfig1 = r[1] & 0x7F;
    c.ZoomMinSpeed[0] = r[2];
    c.FocusMinSpeed[0] = r[3];
    c.LensConfig2 = r[4] & 0x7F;
    c.ZoomMinSpeed[1] = r[5];
    c.FocusMinSpeed[1] = r[6];
    return c;
}

std::uint8_t SpinSpeed(std::uint8_t speed, bool up) {
    // Both ends hold instead of wrapping, so 255 does not turn into 0 on a step up.
    if (up) return speed < 255 ? U8(speed + 1u) : speed;
    return speed > 0 ? U8(speed - 1u) : speed;
}

// ---- video configuration

std::uint8_t WithRouting(std::uint8_t mode, int code) { return U8((mode & 0xF8u) + (unsigned(code) & 7u)); }

std::uint8_t WithBlanking(std::uint8_t mode, bool blankVout2, bool blankVout1) {
    // The two flags land in bits 4 and 5, with Vout 2 in the lower one; routing and PAL are left
    // as they were.
    return AssignBit(AssignBit(mode, kBlankVout2Bit, blankVout2), kBlankVout1Bit, blankVout1);
}

std::uint8_t WithPal(std::uint8_t mode, bool pal) { return AssignBit(mode, kPalBit, pal); }

std::uint8_t WithCameraPower(std::uint8_t power, bool camera1, bool camera2) {
    // Bits 2 and 3 are the ones DecodeVideoConfig keeps from the power byte.
    return AssignBit(AssignBit(power, 2, camera1), 3, camera2);
}

Bytes VideoConfigQuery() { return {+CommandCode::CmdVideoConfig, QueryFlag, 0x00}; }
Bytes VideoConfigSet(std::uint8_t mode, std::uint8_t power) {
    // Masking with 0x3F drops bits 6 and 7, so a stray bit in mode cannot turn a plain set into a
    // store or a query. The power byte goes out as given.
    return {+CommandCode::CmdVideoConfig, U8(mode & 0x3Fu), power};
}
Bytes VideoConfigStore(std::uint8_t mode, std::uint8_t power) {
    return {+CommandCode::CmdVideoConfig, U8((mode & 0x3Fu) | kStoreBit), power};
}

Bytes OneCameraVideoConfig(bool osdOn, bool pal, bool store) {
    std::uint8_t b = store ? kStoreBit : 0;
    b = AssignBit(b, 0, osdOn);
    b = AssignBit(b, kPalBit, pal);
    // 0x04 is the power byte with bit 2 alone, which WithCameraPower uses for camera 1. With all
    // three arguments true the mode byte is 0x40 + 0x01 + 0x08 = 0x49.
    return {+CommandCode::CmdVideoConfig, b, 0x04};
}

std::optional<VideoConfig> DecodeVideoConfig(std::span<const std::uint8_t> r) {
    if (r.size() < 3) return std::nullopt;
    return VideoConfig{U8(r[1] & 0x3Fu), U8(r[2] & 0x0Cu)};
}

int LegacyOptionForMode(std::uint8_t mode) {
    // Blanking is tested before routing because the routing bits keep a value while both outputs
    // are blank: 0x36 gives 2, not 1. With one output blanked, as in 0x16, routing decides and the
    // result is 1.
    if (BitIsSet(mode, kBlankVout2Bit) && BitIsSet(mode, kBlankVout1Bit)) return 2;
    const int routing = mode & 7;
    if (routing == 0) return 0;
    if (routing == 6) return 1;
    return kLegacyUndefined;
}

int LegacyOptionForByte(std::uint8_t legacy) {
    // Bits 0 and 1 select the camera, so 1 is option 0, 2 is option 1, neither is blank and both
    // together are undefined.
    switch (legacy & 3) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 0:
        return 2;
    default:
        return kLegacyUndefined;
    }
}

std::uint8_t WithLegacyOption(std::uint8_t legacy, int option) {
    switch (option) {
    case 0:
        // One bit is set and the other cleared, since leaving both set would read back as
        // undefined. Bits above 1 are kept: 0x0E with option 0 becomes 0x0D.
        return ClearBit(SetBit(legacy, 0), 1);
    case 1:
        return ClearBit(SetBit(legacy, 1), 0);
    case 2:
        return ClearBit(ClearBit(legacy, 0), 1);
    default:
        return legacy;
    }
}

std::uint8_t WithLegacyPower(std::uint8_t legacy, bool camera1, bool camera2) {
    return AssignBit(AssignBit(legacy, 2, camera1), 3, camera2);
}

Bytes LegacyVideoSet(std::uint8_t legacy) { return {+CommandCode::CmdLegacyVideo, legacy}; }

std::optional<std::uint8_t> DecodeLegacyVideo(std::span<const std::uint8_t> r) {
    if (r.size() < 2) return std::nullopt;
    return U8(r[1] & 0x0Fu);
}

std::uint8_t AuxByte(const std::array<bool, 4>& on) {
    std::uint8_t a = 0;
    // Outputs 0 and 3 on give 0x09.
    for (std::uint8_t k = 0; k < 4; ++k) a = AssignBit(a, k, on[k]);
    return a;
}

Bytes AuxOutputsSet(std::uint8_t aux) { return {+CommandCode::CmdAuxOutputs, aux}; }

std::optional<std::uint8_t> DecodeAux(std::span<const std::uint8_t> r) {
    if (r.size() < 2) return std::nullopt;
    return U8(r[1] & 0x0Fu);
}

// ---- on-screen display

std::uint8_t AngleDisplayByte(int line, bool on, bool signedDisplay, bool store) {
    std::uint8_t b = U8(unsigned(line) & 0x0Fu);
    b = AssignBit(b, kDisplayOnBit, on);
    b = AssignBit(b, kSignedBit, signedDisplay);
    return store ? U8(b | kStoreBit) : b;
}

std::uint8_t NameDisplayByte(int line, bool on, bool store) {
    // Bit 5 stays clear, since it has a meaning only in the angle display byte.
    std::uint8_t b = AssignBit(U8(unsigned(line) & 0x0Fu), kDisplayOnBit, on);
    return store ? U8(b | kStoreBit) : b;
}

DisplaySetting DecodeDisplayByte(std::uint8_t b) {
    const int line = b & 0x0F;
    // The four line bits can hold 0..15, so values past the last screen line are folded to 0.
    return {BitIsSet(b, kDisplayOnBit), BitIsSet(b, kSignedBit), line < kDisplayLines ? line : 0};
}

Bytes AngleDisplayQuery() { return {+CommandCode::CmdAngleDisplay, QueryFlag}; }
Bytes NameDisplayQuery() { return {+CommandCode::CmdNameDisplay, QueryFlag}; }

Bytes NameTextPayload(const QString& name) {
    Bytes out{+CommandCode::CmdNameText};
    // By whole characters: a character beyond the 16-bit range counts once, and
    // its code (not its low byte) decides whether it can go as it is.
    const QList<uint> chars = name.toUcs4();
    // The loop runs over the fixed length, not over the name, so the payload is always 13 bytes
    // and a longer name is cut.
    for (std::size_t i = 0; i < kSiteNameLength; ++i) {
        const uint c = i < std::size_t(chars.size()) ? chars[qsizetype(i)] : uint(' ');
        out.push_back(c >= 32 && c <= 127 ? U8(c) : U8(' '));
    }
    return out;
}

}  // namespace kvx
