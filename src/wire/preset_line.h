#pragma once
// The preset record as every preset reply (0x40..0x43) carries it, the local copy
// of the unit's table, and the fixed-column text of one preset in the lists.
//
//   reply:  code | number | pan(3) | tilt(3) | Z1 | F1 | Z2 | F2      (12 bytes)
//   line:   nnnn pppppppp tttttttt zzzzz fffff zzzzz fffff           (46 chars)
//           number 1-4, pan 6-13, tilt 15-22, Z1 24-28, F1 30-34, Z2 36-40, F2 42-46;
//           a one-camera controller's line ends after F1 (34 chars).
//
// Angles are hundredths of a degree, 24-bit two's complement, low byte first.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codec/angle_text.h"

namespace kvx {

inline constexpr std::size_t kPresetReplyLength = 12;
// The unit stores presets 0..31; 31 is the home position.
inline constexpr int kPresetCount = 32;

struct PresetRecord {
    int number = 0;
    std::int32_t pan = 0;   // hundredths of a degree
    std::int32_t tilt = 0;  // hundredths of a degree
    std::array<std::uint8_t, 4> lens{};  // zoom 1, focus 1, zoom 2, focus 2
    bool operator==(const PresetRecord&) const = default;
};

// A preset reply's record; nothing for a payload shorter than 12 bytes.
std::optional<PresetRecord> ParsePresetReply(std::span<const std::uint8_t> reply);

// The local copy of the unit's table, indexed by preset number. Entry 32 exists
// but the unit is never asked for it.
struct PresetTables {
    static constexpr std::size_t kEntries = 33;
    std::array<std::int32_t, kEntries> PresetPan{};
    std::array<std::int32_t, kEntries> PresetTilt{};
    std::array<std::uint8_t, kEntries> PresetZoom1{};
    std::array<std::uint8_t, kEntries> PresetFocus1{};
    std::array<std::uint8_t, kEntries> PresetZoom2{};
    std::array<std::uint8_t, kEntries> PresetFocus2{};

    // False (and nothing stored) for a number outside the table.
    bool Store(const PresetRecord& record);
    // Entry n as a record; n must be 0..32.
    PresetRecord Entry(int n) const;
};

// The text of one preset. CameraConfig 1 (one camera) leaves out Z2 and F2; every
// other value shows all seven fields. A field right-aligns its text and keeps
// only the leftmost characters of a text longer than its width.
QString PresetLine(const PresetRecord& record, std::uint8_t CameraConfig);
QString PresetLine(const PresetTables& tables, int n, std::uint8_t CameraConfig);

// Request payloads.
std::vector<std::uint8_t> GetPresetRequest(int n);                                   // 40 n
std::vector<std::uint8_t> SavePresetRequest(int n, double panDegrees, double tiltDegrees);  // 41 n pan tilt
std::vector<std::uint8_t> SaveCurrentPresetRequest(int n);                           // 42 n
std::vector<std::uint8_t> AddZoomFocusRequest(int n);                                // 43 n
std::vector<std::uint8_t> GotoPresetRequest(int n);                                  // 32 n
std::vector<std::uint8_t> ClearPresetsRequest();                                     // 94

}  // namespace kvx
