#pragma once
// Reads everything the start-up reads, fresh from the unit, into UnitSettings:
// the controller, identity and firmware, offsets, soft limits, the 32 presets,
// the three tours, resolver centre, move profile, automatic move speeds, step
// rates, time-out, directions, heater, encoder counts, camera ports and
// time-outs, lens, video and the on-screen display.
//
// Every read is a matched request on the link; polls are held off for the
// whole read, so it takes one poll slot per frame. A frame that gets a damaged
// answer or none is asked once more; a second failure ends the read with a
// message naming what did not answer (a silent unit ends it after two deadlines).
//
//   SettingsReader reader(link);
//   reader.SetProgress([](int done, int total, const QString& step) { ... });
//   const ReadResult r = co_await reader.Read();

#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "fleet/unit_settings.h"
#include "link/link.h"

namespace kvx::fleet {

struct ReadResult {
    std::optional<UnitSettings> settings;  // none when the read failed or was cancelled
    QString error;                         // what failed; empty when cancelled
    bool cancelled = false;
    int frames = 0;                        // requests sent, repeats included
};

// The frames a read sends before the tours' entries (whose number the unit tells).
int FixedReadFrames();

class SettingsReader {
public:
    using Progress = std::function<void(int done, int total, const QString& step)>;
    explicit SettingsReader(Link& link) : link_(link) {}

    void SetProgress(Progress progress) { progress_ = std::move(progress); }
    // Ends the read at the next frame; the result says cancelled.
    void Cancel() { cancelled_ = true; }
    QCoro::Task<ReadResult> Read();

private:
    // One request, asked twice at most; none when it got no readable answer.
    QCoro::Task<std::optional<std::vector<std::uint8_t>>> Ask(std::vector<std::uint8_t> payload, QString step,
                                                              std::size_t minimumLength);

    Link& link_;
    Progress progress_;
    bool cancelled_ = false;
    QString error_;
    int done_ = 0;
    int total_ = 0;
    int frames_ = 0;
};

// The settings one reply carries, as the reader records them (exposed for tests).
void AddOffsets(UnitSettings& s, std::span<const std::uint8_t> reply);
void AddSoftLimit(UnitSettings& s, std::span<const std::uint8_t> reply);
void AddPreset(UnitSettings& s, std::span<const std::uint8_t> reply);

// Captions of the settings bytes, as a page would show them.
QString NormalReverseText(std::uint8_t bits);
QString LensFlagsText(std::uint8_t flags);
QString VideoModeText(std::uint8_t mode);
QString CameraPowerText(std::uint8_t power);
QString DisplayText(std::uint8_t b, bool angle);
QString HeaterText(int mode);

}  // namespace kvx::fleet
