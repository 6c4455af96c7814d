/*
 * Formats angles as fixed-width text and keeps the running deviation statistics. MoveRecordStep
 * updates the caller's state and returns nothing but texts, which leaves the display to the
 * caller. Its averages hold only while the line count passed in matches the sums kept in the
 * state.
 */
#include "movemon/move_record.h"

#include <algorithm>
#include <cmath>

namespace kvx {

namespace {

// Fixed decimals; a value that rounds to zero shows no minus sign.
QString Fixed(double value, int decimals) {
    QString s = QString::number(value, 'f', decimals);
    // The value reads as zero when all but the minus and the point are noughts: "-0.00" has 5
    // characters and 3 noughts, "-0.05" only 2 noughts. This relies on at least one decimal.
    if (s.startsWith(u'-') && s.count(u'0') == s.size() - 2) s.remove(0, 1);
    return s;
}

}  // namespace

QString MoveField(float value) { return Fixed(double(value), 2).rightJustified(kMoveFieldWidth, u' ', true); }

QString MoveLine(float panDestination, float panPosition, float tiltDestination, float tiltPosition) {
    const QString sp = QStringLiteral(" ");
    return MoveField(panDestination) + sp + MoveField(panPosition) + sp + MoveField(panDestination - panPosition) +
           sp + sp + MoveField(tiltDestination) + sp + MoveField(tiltPosition) + sp +
           MoveField(tiltDestination - tiltPosition);
}

QString MaxDeviationText(float value) { return Fixed(double(std::fabs(value)), 2); }

QString AverageDeviationText(float value) { return Fixed(double(std::fabs(value)), 3); }

MoveRecordTexts MoveRecordStep(MoveMonitorState& s, int linesBefore) {
    if (linesBefore <= 0) {
        // The first record after a clear has no earlier position to compare with.
        s.LastPanPosition = s.LastPanDestination;
        s.LastTiltPosition = s.LastTiltDestination;
    }
    MoveRecordTexts t;
    t.line = MoveLine(s.LastPanDestination, s.LastPanPosition, s.LastTiltDestination, s.LastTiltPosition);
    const int n = std::max(linesBefore, 0) + 1;
    t.count = QStringLiteral("%1 Moves").arg(n);

    const float dPan = std::fabs(s.LastPanDestination - s.LastPanPosition);
    if (dPan > s.MaxPanDeviation) s.MaxPanDeviation = dPan;
    t.maxPan = MaxDeviationText(s.MaxPanDeviation);
    // The first record adds 0 yet counts in the average: a second one that is 0.05 off gives 0.05
    // / 2, shown as "0.025".
    s.PanDeviationSum += dPan;
    t.avgPan = AverageDeviationText(s.PanDeviationSum / float(n));

    const float dTilt = std::fabs(s.LastTiltDestination - s.LastTiltPosition);
    if (dTilt > s.MaxTiltDeviation) s.MaxTiltDeviation = dTilt;
    t.maxTilt = MaxDeviationText(s.MaxTiltDeviation);
    s.TiltDeviationSum += dTilt;
    t.avgTilt = AverageDeviationText(s.TiltDeviationSum / float(n));
    return t;
}

// The sums stay because the line count that divides them is not reset here either.
void ToggleMoveMonitor(MoveMonitorState& s) {
    if (s.MoveMonitorOn) {
        s.MoveMonitorOn = false;
        return;
    }
    s.MoveMonitorOn = true;
    s.MaxPanDeviation = 0;
    s.MaxTiltDeviation = 0;
}

void ClearMoveMonitor(MoveMonitorState& s) {
    s.MaxPanDeviation = 0;
    s.PanDeviationSum = 0;
    s.TiltDeviationSum = 0;
    s.MaxTiltDeviation = 0;
}

}  // namespace kvx
