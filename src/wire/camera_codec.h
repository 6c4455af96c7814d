#pragma once
// The camera and video payloads as pure functions: the camera port settings
// byte, the camera time-outs, the lens configuration, the video, legacy video
// and auxiliary bytes, and the on-screen display bytes. The feature classes wire
// them to their controls.
//
//   camera settings byte:  bit 7 0 | 6 two stop bits | 5 RS-422 | 4-3 data/parity | 2-0 baud code
//   lens flag byte:        bit 7 0 | 6 zoom en | 5 zoom rev | 4 zoom inv | 3 focus en | 2 focus rev |
//                          1 focus inv | 0 kept as reported
//   video mode byte:       bit 7 query | 6 store | 5 blank Vout 1 | 4 blank Vout 2 | 3 PAL | 2-0 routing
//   display byte (70/71):  bit 7 query | 6 store | 5 signed (70 only) | 4 on | 3-0 screen line

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvx {

using Bytes = std::vector<std::uint8_t>;

// ---- camera port settings (CmdCameraComm 0x60)

// One camera's settings byte and the two indexes shown for it.
struct CamPort {
    std::uint8_t comm = 0;
    std::uint8_t baudIndex = 0;    // CamBaudNames
    std::uint8_t formatIndex = 0;  // CamFormatNames
    bool operator==(const CamPort&) const = default;
};

const std::array<QString, 8>& CamBaudNames();
const std::array<QString, 8>& CamFormatNames();
// "422" with bit 5 set, else "232".
QString LevelName(std::uint8_t comm);
// Bits 3-4, plus 4 with two stop bits.
std::uint8_t FormatIndexOf(std::uint8_t comm);

// The label clicks: the next baud code, the next character format, the other level.
CamPort NextBaud(CamPort port);
CamPort NextFormat(CamPort port);
CamPort ToggleLevel(CamPort port);
// A settings byte as a reply reports it (bit 7 dropped).
CamPort DecodeCamComm(std::uint8_t reported);

Bytes CameraCommQuery();
Bytes CameraCommSet(std::uint8_t comm1, std::uint8_t comm2);

// ---- camera time-out (CmdCameraTimeout 0x65), in steps of 1..100

inline constexpr std::uint8_t kMaxCamTimeout = 100;

struct CamTimeoutShown {
    std::uint8_t steps = 0;
    QString text;
    bool operator==(const CamTimeoutShown&) const = default;
};
// A reported value: "*U*" (and 1 step) outside 1..100, else 8 ms per step.
CamTimeoutShown DecodeCamTimeout(std::uint8_t reported);
// A spin-button step, kept within 1..100 (0 only until the first step up).
std::uint8_t SpinCamTimeout(std::uint8_t steps, bool up);
// What the label shows after a spin-button step: 9 ms per step.
QString SpinCamTimeoutText(std::uint8_t steps);

Bytes CameraTimeoutQuery();
Bytes CameraTimeoutSet(std::uint8_t steps1, std::uint8_t steps2);

// ---- lens configuration (CmdLensConfig 0x61)

struct LensConfig {
    std::uint8_t LensConfig1 = 0;
    std::uint8_t LensConfig2 = 0;
    std::array<std::uint8_t, 2> ZoomMinSpeed{};
    std::array<std::uint8_t, 2> FocusMinSpeed{};
    bool operator==(const LensConfig&) const = default;
};
inline constexpr std::size_t kLensConfigLength = 7;

Bytes LensConfigSet(const LensConfig& c);
// The query carries the window's current speeds and camera 2 flags as the set form does.
Bytes LensConfigQuery(const LensConfig& c);
// Bit 7 of both flag bytes dropped; nullopt for a reply shorter than 7 bytes.
std::optional<LensConfig> DecodeLensConfig(std::span<const std::uint8_t> reply);
// A speed spin-button step within 0..255.
std::uint8_t SpinSpeed(std::uint8_t speed, bool up);

// ---- video configuration (CmdVideoConfig 0x64, CmdLegacyVideo 0x63, CmdAuxOutputs 0x66)

inline constexpr std::uint8_t kStoreBit = 0x40;

std::uint8_t WithRouting(std::uint8_t mode, int code);
std::uint8_t WithBlanking(std::uint8_t mode, bool blankVout2, bool blankVout1);
std::uint8_t WithPal(std::uint8_t mode, bool pal);
std::uint8_t WithCameraPower(std::uint8_t power, bool camera1, bool camera2);

Bytes VideoConfigQuery();
Bytes VideoConfigSet(std::uint8_t mode, std::uint8_t power);
// The store form; the mode byte itself keeps bit 6 clear.
Bytes VideoConfigStore(std::uint8_t mode, std::uint8_t power);
// The one-camera form: camera 1 powered, routing 0 or 1, no blanking.
Bytes OneCameraVideoConfig(bool osdOn, bool pal, bool store);

struct VideoConfig {
    std::uint8_t mode = 0;   // VideoModeByte, bits 0-5
    std::uint8_t power = 0;  // CameraPowerByte, bits 2-3
    bool operator==(const VideoConfig&) const = default;
};
std::optional<VideoConfig> DecodeVideoConfig(std::span<const std::uint8_t> reply);

// The legacy options: 0 camera 1, 1 camera 2, 2 blank, 3 undefined.
inline constexpr int kLegacyUndefined = 3;
// Which legacy option a video mode byte shows.
int LegacyOptionForMode(std::uint8_t mode);
// Which legacy option a legacy byte shows.
int LegacyOptionForByte(std::uint8_t legacy);
// The legacy byte after choosing an option ("undefined" leaves it).
std::uint8_t WithLegacyOption(std::uint8_t legacy, int option);
std::uint8_t WithLegacyPower(std::uint8_t legacy, bool camera1, bool camera2);
Bytes LegacyVideoSet(std::uint8_t legacy);
std::optional<std::uint8_t> DecodeLegacyVideo(std::span<const std::uint8_t> reply);

// Bit k for output k (camera 1 Aux 1, Aux 2, camera 2 Aux 1, Aux 2).
std::uint8_t AuxByte(const std::array<bool, 4>& on);
Bytes AuxOutputsSet(std::uint8_t aux);
std::optional<std::uint8_t> DecodeAux(std::span<const std::uint8_t> reply);

// ---- on-screen display (CmdAngleDisplay 0x70, CmdNameDisplay 0x71, CmdNameText 0x75)

inline constexpr int kDisplayLines = 12;  // screen lines 0..11
inline constexpr std::size_t kSiteNameLength = 12;

std::uint8_t AngleDisplayByte(int line, bool on, bool signedDisplay, bool store);
std::uint8_t NameDisplayByte(int line, bool on, bool store);

struct DisplaySetting {
    bool on = false;
    bool signedDisplay = false;  // angle display only
    int line = 0;                // 12..15 show as line 0
    bool operator==(const DisplaySetting&) const = default;
};
DisplaySetting DecodeDisplayByte(std::uint8_t b);

Bytes AngleDisplayQuery();
Bytes NameDisplayQuery();

// 75 and twelve name bytes: the first 12 characters, padded with spaces; a
// character whose code lies outside 32..127 goes as a space.
Bytes NameTextPayload(const QString& name);

}  // namespace kvx
