#pragma once
// The wire and screen forms of one tour entry, and where an entry reply's line
// goes in the tour list. Pure functions; the Tours feature wires them to its
// controls.
//
//   entry byte A: bits 7-6 camera (0 keep, 1 camera 1, 2 camera 2), bits 5-0 preset
//   entry byte B: bit 7 blank video while moving, bits 6-0 dwell in seconds
//
//   tour line (fixed pitch), two-camera form, 32 characters:
//     " 3   Pre  5   10 Secs   1     Y "
//      ix       pre  dwell      cam   blank
//   the one-camera form ends after " Secs  " (23 characters).

#include <QString>

#include <cstdint>

namespace kvx {

// Which camera the unit puts online at the end of the move to an entry.
enum class TourCamera : std::uint8_t { Default = 0, Camera1 = 1, Camera2 = 2 };

struct TourEntry {
    std::uint8_t A = 0;
    std::uint8_t B = 0;

    int Preset() const { return A & 0x3F; }
    int Camera() const { return A >> 6; }
    int Dwell() const { return B & 0x7F; }
    bool Blank() const { return (B & 0x80) != 0; }
};

// The entry for a preset row with the camera, blank and dwell choices. A row or
// dwell beyond its field is cut to the field, so it cannot spill into the
// camera or blank bits.
TourEntry MakeTourEntry(int presetRow, TourCamera camera, bool blank, int dwellSeconds);

// The ScriptList line of the entry at `index` (0-based): nine fields with
// CameraConfig 0, the first six with any other value.
QString TourLine(int index, TourEntry entry, std::uint8_t cameraConfig);

// Where DecodeTourEntryReply puts a line, given the reply's index and code and
// the rows the list holds.
enum class TourPlacement {
    ReplaceInPlace,  // remove row index, insert at index, select it
    ReplaceLast,     // CmdReplaceTourEntry on the last row: remove it, append, select it
    Append,          // at the end, selection unchanged
    Nothing,         // index 255: the unit named no entry
};
TourPlacement PlaceTourLine(int index, int count, std::uint8_t replyCode);

// Label2(22): "Dwell 1 Sec", "Dwell 0 Secs", "Dwell 2 Secs".
QString DwellCaption(int seconds);

// Tours travel as 0..2 and show as 1..3.
QString ExecuteCaption(int tour);    // "Execute Tour n"
QString ExecutingCaption(int tour);  // "Executing Tour n"
QString ClearCaption(int tour);      // "Clear Tour n"

}  // namespace kvx
