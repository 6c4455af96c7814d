/*
 * Moves presets between wire, local table and list text. ParsePresetReply yields a record,
 * PresetTables::Store files it under its own number, and PresetLine formats a record or a table
 * entry. The request builders are independent of the table.
 */
#include "wire/preset_line.h"

#include "codec/byte_utils.h"
#include "codec/command_code.h"

namespace kvx {

namespace {

// Reads p[at] to p[at + 2] without a check, so the caller must have tested the length first.
std::int32_t Angle(std::span<const std::uint8_t> p, std::size_t at) { return Build24(p[at + 2], p[at + 1], p[at]); }

// Right-aligned in `width` columns; a longer text keeps its leftmost characters.
QString Field(const QString& text, qsizetype width) {
    // Cutting to the width keeps the later columns in place, at the price of the text's last
    // characters.
    return text.size() >= width ? text.left(width) : text.rightJustified(width, QLatin1Char(' '));
}

// Keeps the low eight bits, so 256 would go out as preset 0; callers must pass a number within the
// unit's range.
std::uint8_t Number(int n) { return static_cast<std::uint8_t>(n); }

}  // namespace

std::optional<PresetRecord> ParsePresetReply(std::span<const std::uint8_t> reply) {
    // This single test covers every index used below, up to reply[11].
    if (reply.size() < kPresetReplyLength) return std::nullopt;
    PresetRecord r;
    r.number = reply[1];
    r.pan = Angle(reply, 2);
    r.tilt = Angle(reply, 5);
    r.lens = {reply[8], reply[9], reply[10], reply[11]};
    return r;
}

bool PresetTables::Store(const PresetRecord& record) {
    // A reply's number can be anything up to 255, so it is checked before it indexes the arrays.
    // The negative test must come before the cast, which would make a huge index of it.
    if (record.number < 0 || record.number >= int(kEntries)) return false;
    const auto n = std::size_t(record.number);
    PresetPan[n] = record.pan;
    PresetTilt[n] = record.tilt;
    PresetZoom1[n] = record.lens[0];
    PresetFocus1[n] = record.lens[1];
    PresetZoom2[n] = record.lens[2];
    PresetFocus2[n] = record.lens[3];
    return true;
}

PresetRecord PresetTables::Entry(int n) const {
    // There is no range check here, and an n outside the table reads past the arrays.
    const auto i = std::size_t(n);
    return {n, PresetPan[i], PresetTilt[i], {PresetZoom1[i], PresetFocus1[i], PresetZoom2[i], PresetFocus2[i]}};
}

QString PresetLine(const PresetRecord& r, std::uint8_t CameraConfig) {
    QStringList fields{Field(QString::number(r.number), 4), Field(QString::fromStdString(FormatHundredths(r.pan)), 8),
                       Field(QString::fromStdString(FormatHundredths(r.tilt)), 8)};
    const std::size_t lensFields = CameraConfig == 1 ? 2 : 4;
    for (std::size_t i = 0; i < lensFields; ++i) fields << Field(QString::number(r.lens[i]), 5);
    // The joining space adds one column per gap: 4 + 8 + 8 and two gaps make 22, and each lens
    // field adds 6, giving 34 or 46.
    return fields.join(QLatin1Char(' '));
}

QString PresetLine(const PresetTables& tables, int n, std::uint8_t CameraConfig) {
    return PresetLine(tables.Entry(n), CameraConfig);
}

std::vector<std::uint8_t> GetPresetRequest(int n) { return {+CommandCode::CmdGetPreset, Number(n)}; }

std::vector<std::uint8_t> SavePresetRequest(int n, double panDegrees, double tiltDegrees) {
    std::vector<std::uint8_t> out{+CommandCode::CmdSavePreset, Number(n)};
    AppendAngle(out, DegreesToWire(panDegrees));
    AppendAngle(out, DegreesToWire(tiltDegrees));
    return out;
}

std::vector<std::uint8_t> SaveCurrentPresetRequest(int n) { return {+CommandCode::CmdSaveCurrentPreset, Number(n)}; }
std::vector<std::uint8_t> AddZoomFocusRequest(int n) { return {+CommandCode::CmdAddZoomFocus, Number(n)}; }
std::vector<std::uint8_t> GotoPresetRequest(int n) { return {+CommandCode::CmdGotoPreset, Number(n)}; }
std::vector<std::uint8_t> ClearPresetsRequest() { return {+CommandCode::CmdClearPresets}; }

}  // namespace kvx
