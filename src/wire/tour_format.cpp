/*
 * Packs tour entries into their two bytes, lays them out as fixed-width list lines, picks the row
 * a reply's line goes to and words the captions. MakeTourEntry and TourLine mirror each other
 * through TourEntry's accessors, and PlaceTourLine only decides, leaving the change to the list to
 * its caller.
 */
#include "wire/tour_format.h"

#include <algorithm>

#include "codec/command_code.h"

namespace kvx {

namespace {
// Right-aligned in `width`, padded with spaces; a longer text keeps only its
// leftmost characters.
QString Field(const QString& text, int width) {
    // Cutting keeps the columns in place: 100 in a width of 2 shows as 10.
    if (text.size() >= width) return text.left(width);
    return text.rightJustified(width, QLatin1Char(' '));
}

QString Number(int value, int width) { return Field(QString::number(value), width); }
}  // namespace

TourEntry MakeTourEntry(int presetRow, TourCamera camera, bool blank, int dwellSeconds) {
    std::uint8_t cameraBits = 0;
    if (camera == TourCamera::Camera1) cameraBits = 0x40;
    if (camera == TourCamera::Camera2) cameraBits = 0x80;
    const auto preset = static_cast<std::uint8_t>(std::clamp(presetRow, 0, 0x3F));
    const auto dwell = static_cast<std::uint8_t>(std::clamp(dwellSeconds, 0, 0x7F));
    return TourEntry{static_cast<std::uint8_t>(preset | cameraBits),
                     static_cast<std::uint8_t>(dwell | (blank ? 0x80 : 0x00))};
}

QString TourLine(int index, TourEntry entry, std::uint8_t cameraConfig) {
    QString line = Number(index, 2) + QStringLiteral("   Pre ") + Number(entry.Preset(), 2) + QStringLiteral("  ") +
                   Number(entry.Dwell(), 3) + QStringLiteral(" Secs  ");
    if (cameraConfig != 0) return line;
    line += Number(entry.Camera(), 2) + QStringLiteral("     ");
    line += entry.Blank() ? QStringLiteral("Y ") : QStringLiteral("N ");
    return line;
}

TourPlacement PlaceTourLine(int index, int count, std::uint8_t replyCode) {
    // Order matters. In a list of 5 rows, index 3 is replaced in place; index 4 is replaced only
    // for CmdReplaceTourEntry and appended for any other code; index 5 is appended. Index 255 gets
    // to Nothing as long as the list has no more than 255 rows.
    if (index < count - 1) return TourPlacement::ReplaceInPlace;
    if (index < count && replyCode == +CommandCode::CmdReplaceTourEntry) return TourPlacement::ReplaceLast;
    if (index != 255) return TourPlacement::Append;
    return TourPlacement::Nothing;
}

QString DwellCaption(int seconds) {
    const QString unit = seconds == 1 ? QStringLiteral("Sec") : QStringLiteral("Secs");
    return QStringLiteral("Dwell %1 %2").arg(seconds).arg(unit);
}

QString ExecuteCaption(int tour) { return QStringLiteral("Execute Tour %1").arg(tour + 1); }
QString ExecutingCaption(int tour) { return QStringLiteral("Executing Tour %1").arg(tour + 1); }
QString ClearCaption(int tour) { return QStringLiteral("Clear Tour %1").arg(tour + 1); }

}  // namespace kvx
