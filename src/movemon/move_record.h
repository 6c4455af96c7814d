#pragma once
// The move monitor's arithmetic: the move line and the record step's statistics,
// apart from the page's controls.
//
// Move line: six fields, each "#0.00" right-aligned in 8 characters (longer text
// keeps its leftmost 8), joined by 1, 1, 2, 1 and 1 spaces: 54 characters.
//   "   10.00     9.95     0.05     5.00     5.00     0.00"

#include <QString>

namespace kvx {

inline constexpr int kMoveFieldWidth = 8;
inline constexpr int kMoveLineLength = 54;

// "#0.00" right-aligned in 8, cut to its leftmost 8 characters.
QString MoveField(float value);
// Pan destination, position, difference; tilt destination, position, difference.
// The differences are destination minus position.
QString MoveLine(float panDestination, float panPosition, float tiltDestination, float tiltPosition);

// The window state of the move monitor (degrees).
struct MoveMonitorState {
    bool MoveMonitorOn = false;
    float LastPanPosition = 0;
    float LastTiltPosition = 0;
    float LastPanDestination = 0;
    float LastTiltDestination = 0;
    float MaxPanDeviation = 0;
    float MaxTiltDeviation = 0;
    float PanDeviationSum = 0;
    float TiltDeviationSum = 0;
};

// What one record puts on the page.
struct MoveRecordTexts {
    QString line;       // appended to MoveList and selected
    QString count;      // MoveCountLabel: "n Moves"
    QString maxPan;     // Label6, "##0.00"
    QString maxTilt;    // Label1(22)
    QString avgPan;     // Label1(24), "##0.000"
    QString avgTilt;    // Label1(25)
};

// The record step, run for a destination reply while the monitor is on and before
// the new destination is stored. linesBefore: lines in MoveList before this one.
MoveRecordTexts MoveRecordStep(MoveMonitorState& s, int linesBefore);

// MoveMonBut: off, or on with the maxima reset (list, sums and labels kept).
void ToggleMoveMonitor(MoveMonitorState& s);
// MoveClearBut: maxima and sums to 0; the on/off state and the last values stay.
void ClearMoveMonitor(MoveMonitorState& s);

QString MaxDeviationText(float value);      // "##0.00" of |value|
QString AverageDeviationText(float value);  // "##0.000" of |value|

}  // namespace kvx
