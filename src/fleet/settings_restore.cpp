/*
 * Turns the differences between a file's settings and a unit's into an ordered list of frames,
 * sends them, and compares the outcome. PlanRestore walks the table from Groups(), keeps each
 * group with a difference and lets LeftOutReason veto it; Restore then sends the kept frames one
 * by one, calling MoveAndWait before those that depend on position. The order of the table is the
 * order on the wire, so moving an entry changes what is in force when later frames arrive.
 * Outcomes and reasons are gathered by key while sending, then joined with a fresh reading into
 * the report's lines.
 */
#include "fleet/settings_restore.h"

#include <QJsonArray>

#include <cmath>
#include <cstdlib>
#include <map>

#include "codec/command_code.h"
#include "fleet/fleet_log.h"
#include "wire/camera_codec.h"
#include "wire/move_payloads.h"
#include "wire/offset_wire.h"
#include "wire/preset_line.h"
#include "wire/setup_wire.h"
#include "wire/soft_limit_wire.h"
#include "wire/status_decode.h"

namespace kvx::fleet {

namespace {

using C = CommandCode;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kOverrideBit = 0x04;  // JogControl bit 2: soft-limit override

// Keeps the low eight bits, so a value out of range wraps instead of being limited: 300 becomes
// 44. Callers that need a limit clamp or mask first.
std::uint8_t U8(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Only the override bit differs between the polls sent from here; the six bytes after it stay
// zero.
Bytes Poll(bool overrideLimits) { return {+C::CmdJogPoll, overrideLimits ? kOverrideBit : std::uint8_t(0), 0, 0, 0, 0, 0, 0}; }

// A value for a write: the file's, else (a group the file has only in part) the unit's.
class Values {
public:
    // Keeps references, so both sets of settings must outlive this object.
    Values(const UnitSettings& file, const UnitSettings& unit) : file_(file), unit_(unit) {}
    // A key that neither side has gives a null value, which reads as 0, an empty string or an
    // empty array further on.
    QJsonValue Get(const QString& key) const {
        if (const Setting* f = file_.Find(key)) return f->Canonical();
        if (const Setting* u = unit_.Find(key)) return u->Canonical();
        return {};
    }
    int Int(const QString& key) const { return Get(key).toInt(); }
    // Angles are stored in hundredths of a degree: 4550 gives 45.5.
    double Degrees(const QString& key) const { return Get(key).toDouble() / 100.0; }
    bool InFile(const QString& key) const { return file_.Find(key) != nullptr; }
    // A key the file lacks never differs, so nothing is written for it on its own account; a key
    // only the file has always differs.
    bool Differs(const QString& key) const {
        const Setting* f = file_.Find(key);
        const Setting* u = unit_.Find(key);
        return f && (!u || f->Canonical() != u->Canonical());
    }

private:
    const UnitSettings& file_;
    const UnitSettings& unit_;
};

// The number is padded to two digits: preset 7 with "pan" gives "preset.07.pan".
QString PresetKey(int n, const char* field) {
    return QStringLiteral("preset.%1.%2").arg(n, 2, 10, QLatin1Char('0')).arg(QLatin1String(field));
}

// Settings that are planned together: one differing key brings in the whole group. PlanRestore
// looks up the restore kind of the first key only, so the keys of a group must all be of the same
// kind.
struct Group {
    std::vector<QString> keys;
    QString step;
    std::function<std::vector<PlannedWrite>(const Values&)> build;
};

PlannedWrite One(Bytes payload, const std::vector<QString>& keys, const QString& step, Bytes moveFirst = {}) {
    return PlannedWrite{std::move(payload), keys, std::move(moveFirst), step};
}

// The builders only run once PlanRestore has picked their group, so making the table reads no
// settings.
std::vector<Group> Groups() {
    std::vector<Group> g;
    // Wraps a builder of one frame as a group. The inner lambda copies keys, step and payload
    // because the group outlives this function.
    auto single = [&g](std::vector<QString> keys, QString step, std::function<Bytes(const Values&)> payload) {
        g.push_back(Group{keys, step, [keys, step, payload](const Values& v) {
                              return std::vector<PlannedWrite>{One(payload(v), keys, step)};
                          }});
    };
    auto k = [](const char* key) { return QString::fromLatin1(key); };

    // Only bits 0 to 5 are sent: 0xC5 in the file goes out as 0x05.
    single({k("mechanics.normalReverse")}, k("the motor and resolver directions"),
           [](const Values& v) { return Bytes{+C::CmdNormalReverse, U8(v.Int(QStringLiteral("mechanics.normalReverse")) & 0x3F)}; });
    // The frame carries both counts, so when only one differs the other is sent along, from the
    // file or else from the unit.
    single({k("encoder.panLines"), k("encoder.tiltLines")}, k("the encoder counts"), [](const Values& v) {
        return setup::EncoderRequest({v.Int(QStringLiteral("encoder.panLines")), v.Int(QStringLiteral("encoder.tiltLines"))});
    });
    // Pan and tilt rates have a frame each, so a change to one axis leaves the other unwritten.
    single({k("stepRates.panMin"), k("stepRates.panMax")}, k("the pan step rates"), [](const Values& v) {
        return setup::StepRatesRequest(+C::CmdPanStepRates,
                                       {v.Int(QStringLiteral("stepRates.panMin")), v.Int(QStringLiteral("stepRates.panMax"))});
    });
    single({k("stepRates.tiltMin"), k("stepRates.tiltMax")}, k("the tilt step rates"), [](const Values& v) {
        return setup::StepRatesRequest(+C::CmdTiltStepRates,
                                       {v.Int(QStringLiteral("stepRates.tiltMin")), v.Int(QStringLiteral("stepRates.tiltMax"))});
    });
    single({k("offsets.pan"), k("offsets.tilt")}, k("the offsets"), [](const Values& v) {
        return SetOffsetsRequest(v.Degrees(QStringLiteral("offsets.pan")), v.Degrees(QStringLiteral("offsets.tilt")));
    });
    // One group per preset, so only presets whose angles differ are sent. The lens positions have
    // groups of their own further down, because they need a move.
    for (int n = 0; n < kPresetCount; ++n) {
        single({PresetKey(n, "pan"), PresetKey(n, "tilt")}, QStringLiteral("preset %1").arg(n), [n](const Values& v) {
            return SavePresetRequest(n, v.Degrees(PresetKey(n, "pan")), v.Degrees(PresetKey(n, "tilt")));
        });
    }
    // Keys count tours from 1 and the frames from 0: "tour.1" is sent as tour 0.
    for (int t = 0; t < 3; ++t) {
        const QString key = QStringLiteral("tour.%1").arg(t + 1);
        g.push_back(Group{{key}, QStringLiteral("tour %1").arg(t + 1), [t, key](const Values& v) {
                              const auto tour = std::uint8_t(t);
                              const QString step = QStringLiteral("tour %1").arg(t + 1);
                              // Entries are appended, so the tour is cleared first or the new ones
                              // would follow the old. A tour of three entries makes four frames,
                              // an empty one just the clear, and all of them report under the same
                              // key.
                              std::vector<PlannedWrite> w{One({+C::CmdClearTour, tour}, {key}, step)};
                              for (const auto& entry : v.Get(key).toArray()) {
                                  const QJsonArray ab = entry.toArray();
                                  w.push_back(One({+C::CmdAppendTourEntry, tour, U8(ab.at(0).toInt()), U8(ab.at(1).toInt())},
                                                  {key}, step));
                              }
                              return w;
                          }});
    }
    single({k("motion.panStartStop"), k("motion.panRamp"), k("motion.panAccelDecel"), k("motion.tiltStartStop"),
            k("motion.tiltRamp"), k("motion.tiltAccelDecel")},
           k("the move profile"), [](const Values& v) {
               // The keys are grouped by axis, the profile by quantity: each pair below is pan
               // first, then tilt.
               setup::MoveProfile p;
               p.safe = {v.Int(QStringLiteral("motion.panStartStop")), v.Int(QStringLiteral("motion.tiltStartStop"))};
               p.ramp = {v.Int(QStringLiteral("motion.panRamp")), v.Int(QStringLiteral("motion.tiltRamp"))};
               p.decel = {v.Int(QStringLiteral("motion.panAccelDecel")), v.Int(QStringLiteral("motion.tiltAccelDecel"))};
               return setup::RatesRequest(p);
           });
    single({k("motion.panCurrentAutoMax"), k("motion.tiltCurrentAutoMax")}, k("the current auto max speeds"),
           [](const Values& v) {
               return setup::AutoMaxRequest(setup::SpeedSet::Current, {v.Int(QStringLiteral("motion.panCurrentAutoMax")),
                                                                       v.Int(QStringLiteral("motion.tiltCurrentAutoMax"))});
           });
    single({k("motion.panInitialAutoMax"), k("motion.tiltInitialAutoMax")}, k("the initial auto max speeds"),
           [](const Values& v) {
               return setup::AutoMaxRequest(setup::SpeedSet::Initial, {v.Int(QStringLiteral("motion.panInitialAutoMax")),
                                                                       v.Int(QStringLiteral("motion.tiltInitialAutoMax"))});
           });
    // Capped before narrowing to a byte: 200 in the file goes out as 127.
    single({k("setup.commTimeout")}, k("the comm time-out"),
           [](const Values& v) { return Bytes{+C::CmdCommTimeout, U8(std::min(v.Int(QStringLiteral("setup.commTimeout")), 127))}; });
    // Two bits are kept, so the mode sent is 0 to 3.
    single({k("setup.heater")}, k("the heater mode"),
           [](const Values& v) { return Bytes{+C::CmdHeater, U8(v.Int(QStringLiteral("setup.heater")) & 3)}; });
    single({k("camera.1.port"), k("camera.2.port")}, k("the camera ports"), [](const Values& v) {
        return CameraCommSet(U8(v.Int(QStringLiteral("camera.1.port"))), U8(v.Int(QStringLiteral("camera.2.port"))));
    });
    single({k("camera.1.timeout"), k("camera.2.timeout")}, k("the camera time-outs"), [](const Values& v) {
        return CameraTimeoutSet(U8(v.Int(QStringLiteral("camera.1.timeout"))), U8(v.Int(QStringLiteral("camera.2.timeout"))));
    });
    // Both lenses share one frame: a change to lens 1 also resends the values of lens 2.
    single({k("lens.1.flags"), k("lens.1.zoomMinSpeed"), k("lens.1.focusMinSpeed"), k("lens.2.flags"),
            k("lens.2.zoomMinSpeed"), k("lens.2.focusMinSpeed")},
           k("the lens configuration"), [](const Values& v) {
               LensConfig c;
               c.LensConfig1 = U8(v.Int(QStringLiteral("lens.1.flags")));
               c.LensConfig2 = U8(v.Int(QStringLiteral("lens.2.flags")));
               c.ZoomMinSpeed = {U8(v.Int(QStringLiteral("lens.1.zoomMinSpeed"))), U8(v.Int(QStringLiteral("lens.2.zoomMinSpeed")))};
               c.FocusMinSpeed = {U8(v.Int(QStringLiteral("lens.1.focusMinSpeed"))),
                                  U8(v.Int(QStringLiteral("lens.2.focusMinSpeed")))};
               return LensConfigSet(c);
           });
    single({k("video.mode"), k("video.cameraPower")}, k("the video configuration"), [](const Values& v) {
        return VideoConfigSet(U8(v.Int(QStringLiteral("video.mode"))), U8(v.Int(QStringLiteral("video.cameraPower"))));
    });
    single({k("osd.angle")}, k("the angle display"),
           [](const Values& v) { return Bytes{+C::CmdAngleDisplay, U8(v.Int(QStringLiteral("osd.angle")) & 0x3F)}; });
    // Five bits are kept here, against six for the angle display above.
    single({k("osd.name")}, k("the ID/name display"),
           [](const Values& v) { return Bytes{+C::CmdNameDisplay, U8(v.Int(QStringLiteral("osd.name")) & 0x1F)}; });
    single({k("osd.siteName")}, k("the site name"),
           [](const Values& v) { return NameTextPayload(v.Get(QStringLiteral("osd.siteName")).toString()); });
    // Set where the unit stands: a move there first, with the soft limits
    // overridden. Last but the ID, so the lens drives and speeds are as restored.
    static const char* const limitKeys[] = {"softLimit.cw", "softLimit.ccw", "softLimit.up", "softLimit.down"};
    // The index into limitKeys is also the number given to SetSoftLimitRequest, so the order of
    // that array matters: "softLimit.up" is limit 2.
    for (int i = 0; i < kSoftLimitCount; ++i) {
        const QString key = QLatin1String(limitKeys[i]);
        g.push_back(Group{{key}, QStringLiteral("the soft limits"), [i, key](const Values& v) {
                              // The limit's own frame carries no angle, only its number, so the
                              // angle goes into the move. Limits 0 and 1 move pan and hold tilt, 2
                              // and 3 the reverse; the 0 given for the held axis is not a target.
                              const double at = v.Degrees(key);
                              const bool pan = i < 2;
                              return std::vector<PlannedWrite>{One(SetSoftLimitRequest(i), {key}, QStringLiteral("the soft limits"),
                                                                   MoveAbsolutePayload(pan ? at : 0, pan ? 0 : at, !pan, pan))};
                          }});
    }
    for (int n = 0; n < kPresetCount; ++n) {
        const QString key = PresetKey(n, "lens");
        g.push_back(Group{{key}, QStringLiteral("preset %1 lens").arg(n), [n, key](const Values& v) {
                              // The request names only the preset, so the four lens values travel
                              // in the move before it, with pan and tilt both held. An element
                              // absent from the array becomes 0.
                              const QJsonArray a = v.Get(key).toArray();
                              std::array<std::uint8_t, 4> lens{};
                              for (std::size_t i = 0; i < 4; ++i) lens[i] = U8(a.at(qsizetype(i)).toInt());
                              return std::vector<PlannedWrite>{One(AddZoomFocusRequest(n), {key},
                                                                   QStringLiteral("preset %1 lens").arg(n),
                                                                   MoveAbsoluteZFPayload(0, 0, true, true, lens))};
                          }});
    }
    // Limited to 0 to 99 before narrowing, so 120 goes out as 99.
    single({k("identity.unitId")}, k("the unit ID"),
           [](const Values& v) { return Bytes{+C::CmdUnitId, U8(std::clamp(v.Int(QStringLiteral("identity.unitId")), 0, 99))}; });
    return g;
}

// Why a setting of this kind is left out, or empty when it may be written.
QString LeftOutReason(Restore r, const RestoreOptions& o) {
    switch (r) {
    case Restore::ReadOnly:
        return QStringLiteral("a reading: never written");
    case Restore::Factory:
        return o.factoryUnlocked ? QString() : QStringLiteral("factory setting: the factory page is locked");
    case Restore::AtPosition:
        return o.allowMoves ? QString() : QStringLiteral("set where the unit stands: moving the unit was not allowed");
    case Restore::Identity:
        return o.writeIdentity ? QString() : QStringLiteral("the unit ID is written only when asked");
    // Both kinds may always be written; they part ways in PlanRestore, which cannot compare a
    // write-only setting with the unit.
    case Restore::Write:
    case Restore::WriteOnly:
        return {};
    }
    // An empty reason means permission, so a kind without a case above would be written.
    return {};
}

}  // namespace

QString OutcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Unchanged:
        return QStringLiteral("unchanged");
    case Outcome::Took:
        return QStringLiteral("took");
    case Outcome::DidNotTake:
        return QStringLiteral("did not take");
    case Outcome::Written:
        return QStringLiteral("written");
    case Outcome::NoAnswer:
        return QStringLiteral("no answer");
    case Outcome::NotWritten:
        return QStringLiteral("not written");
    }
    return {};
}

int RestoreReport::Count(Outcome outcome) const {
    return int(std::count_if(lines.begin(), lines.end(), [outcome](const RestoreLine& l) { return l.outcome == outcome; }));
}

QString RestoreReport::Text() const {
    QString out;
    for (const auto& l : lines) {
        // This form of arg fills all four places in one pass, so a "%1" inside a setting's text is
        // left as it is. The reason is a fifth column, present only when there is one.
        out += QStringLiteral("%1\t%2\t%3\t%4").arg(OutcomeText(l.outcome), l.key, l.fileText, l.unitText);
        if (!l.reason.isEmpty()) out += QLatin1Char('\t') + l.reason;
        out += QLatin1Char('\n');
    }
    return out;
}

// Sends nothing: it only decides, so the same plan can be made without a link.
RestorePlan PlanRestore(const UnitSettings& file, const UnitSettings& unit, const RestoreOptions& options) {
    RestorePlan plan;
    const Values v(file, unit);
    for (const auto& group : Groups()) {
        bool differs = false;
        for (const auto& key : group.keys) {
            // A write-only setting has no reading to compare with, so being in the file is enough
            // to send it.
            if (RestoreOf(key) == Restore::WriteOnly ? v.InFile(key) : v.Differs(key)) differs = true;
        }
        if (!differs) continue;
        const QString why = LeftOutReason(RestoreOf(group.keys.front()), options);
        QString reason = why;
        // A corrupt tour is held as a number instead of an array. Built as usual it would read as
        // an empty array, and the clear frame alone would wipe the unit's tour.
        if (reason.isEmpty() && group.keys.front().startsWith(QLatin1String("tour.")) &&
            v.Get(group.keys.front()).isDouble())
            reason = QStringLiteral("the file holds the tour as corrupt");
        if (!reason.isEmpty()) {
            // In a group that is left out, keys that already match get no reason, since the report
            // shows them as unchanged.
            for (const auto& key : group.keys)
                if (v.Differs(key)) plan.leftOut.emplace_back(key, reason);
            continue;
        }
        for (auto& w : group.build(v)) plan.writes.push_back(std::move(w));
    }
    // Readings that differ are left out too, and said so.
    for (const auto& s : file.Settings()) {
        if (RestoreOf(s.key) == Restore::ReadOnly && v.Differs(s.key))
            plan.leftOut.emplace_back(s.key, LeftOutReason(Restore::ReadOnly, options));
    }
    return plan;
}

// Sends one absolute move and polls until the unit reports itself there and at rest. False means a
// closed port, a silent unit, a move without a good answer or a missed deadline. The frame is
// taken by value so that it stays alive while the coroutine is suspended.
QCoro::Task<bool> SettingsRestorer::MoveAndWait(std::vector<std::uint8_t> move, int deadlineMs) {
    // Pan and tilt targets (hundredths) or held, and the lens targets of a ZF move.
    auto target24 = [&](std::size_t at) -> std::optional<std::int32_t> {
        // Three bytes, lowest first: C6 11 00 is 0x11C6, or 4550 hundredths, which is 45.5
        // degrees.
        std::int32_t v = std::int32_t(move[at]) | (std::int32_t(move[at + 1]) << 8) | (std::int32_t(move[at + 2]) << 16);
        // Extends the sign from bit 23: F6 FF FF becomes -10, or -0.1 degree.
        if (v & 0x800000) v -= 0x1000000;
        if (v == kHoldAxis) return std::nullopt;
        return v;
    };
    // Targets are decoded here because the frame is moved away when it is sent below.
    const auto pan = target24(1);
    const auto tilt = target24(4);
    std::optional<std::array<std::uint8_t, 4>> lens;
    if (move[0] == +C::CmdMoveAbsoluteZF) lens = std::array<std::uint8_t, 4>{move[7], move[8], move[9], move[10]};
    // The override rides on the poll: one before the move, so the move is not stopped at the old limits.
    const Reply before = co_await link_.Request(Poll(true));
    // Only a closed port ends it here; after a timed-out or damaged poll the move is still tried,
    // and its own answer decides.
    if (before.Closed()) co_return false;
    const Reply moved = co_await link_.Request(std::move(move));
    if (!moved) co_return false;
    QDeadlineTimer due(deadlineMs);
    while (!due.hasExpired()) {
        // Each poll repeats the override, so that it stays in force for the whole travel.
        const Reply r = co_await link_.Request(Poll(true));
        // Silence gives up at once, while a damaged answer costs just another poll.
        if (r.end == ReplyEnd::TimedOut || r.Closed()) co_return false;
        if (!r) continue;
        const auto s = ParseStatusReply(r.payload);
        if (!s || s->IsDestination()) continue;
        // One hundredth either way counts as arrived, so 4549 to 4551 will do for 4550. A held
        // axis has no target and passes.
        const bool panThere = !pan || std::abs(s->pan - *pan) <= 1;
        const bool tiltThere = !tilt || std::abs(s->tilt - *tilt) <= 1;
        // The lens gets no tolerance: all four bytes must match.
        const bool lensThere = !lens || s->lens == *lens;
        // Position alone is not enough, since the unit could be passing through the target, and
        // the frame that follows takes whatever position it has then.
        const bool still = (s->MoveStatus & 0x0F) == 0;
        if (panThere && tiltThere && lensThere && still) co_return true;
    }
    qCWarning(lcFleet) << "a move for the restore did not arrive within" << deadlineMs << "ms";
    co_return false;
}

// Both settings are references used after suspension points, so the caller must keep them alive
// until the task has finished; the options are copied.
QCoro::Task<RestoreReport> SettingsRestorer::Restore(const UnitSettings& file, const UnitSettings& unit,
                                                     RestoreOptions options) {
    RestoreReport report;
    const RestorePlan plan = PlanRestore(file, unit, options);
    std::map<QString, Outcome> written;  // by key: Written or NoAnswer
    std::map<QString, QString> reasons;
    for (const auto& [key, why] : plan.leftOut) reasons[key] = why;

    // Once set, no more writes go out, but the loop runs on so that each remaining key gets its
    // reason.
    bool stopped = false;
    bool movedWithOverride = false;
    int done = 0;
    const int total = int(plan.writes.size());
    {
        // Released at the end of this block, before the read-back, which holds polls off by
        // itself.
        auto hold = link_.HoldBusy();
        for (const auto& w : plan.writes) {
            if (stopped) {
                // A key that already has an outcome keeps it, such as a tour whose first frames
                // were answered.
                for (const auto& key : w.keys)
                    if (!written.count(key)) reasons[key] = QStringLiteral("not sent: the restore ended before it");
                continue;
            }
            if (progress_) progress_(done, total, w.step);
            if (!w.moveFirst.empty()) {
                movedWithOverride = true;
                const bool arrived = co_await MoveAndWait(w.moveFirst, options.moveDeadlineMs);
                if (!arrived) {
                    // A move that fails costs only its own setting: the next write is still tried,
                    // unless the port has closed.
                    for (const auto& key : w.keys) reasons[key] = QStringLiteral("the unit did not arrive where it is set");
                    if (!link_.IsOpen()) stopped = true;
                    ++done;
                    continue;
                }
            }
            // Sends a copy, because the planned frame is needed again below if the reply to a unit
            // ID is short.
            Bytes payload = w.payload;
            const std::uint8_t code = payload[0];
            const Reply r = co_await link_.Request(std::move(payload));
            ++report.framesWritten;
            ++done;
            if (r.end == ReplyEnd::TimedOut || r.Closed()) {
                // Replaces an earlier Written: a tour with two frames answered and the third not
                // is reported as unanswered.
                for (const auto& key : w.keys) written[key] = Outcome::NoAnswer;
                report.error = r.Closed() ? QStringLiteral("the port closed while writing %1").arg(w.step)
                                          : QStringLiteral("the unit stopped answering while writing %1").arg(w.step);
                stopped = true;
                continue;
            }
            // A damaged answer: the frame went out and most likely took; the read-back tells.
            for (const auto& key : w.keys)
                if (!written.count(key) || written[key] != Outcome::NoAnswer) written[key] = Outcome::Written;
            // The link changes address only on an intact answer. From then on everything, the
            // closing poll and the read-back included, goes to the new address.
            if (code == +C::CmdUnitId && r) {
                // The ID in the reply is preferred; the one sent stands in when the reply is too
                // short to hold it.
                report.newAddress = r.payload.size() > 1 ? r.payload[1] : w.payload[1];
                link_.SetUnitId(std::uint8_t(report.newAddress));
            }
        }
        // Takes back the override that the polls of the moves set. The flag is raised before the
        // move starts, so this also follows a move that failed.
        if (movedWithOverride && !stopped) co_await link_.Request(Poll(false));
    }

    // Read everything back, unless the unit has already stopped answering.
    std::optional<UnitSettings> after;
    if (!stopped) {
        SettingsReader reader(link_);
        const ReadResult back = co_await reader.Read();
        if (back.settings) after = back.settings;
        else report.error = QStringLiteral("reading back: ") + back.error;
    }
    // Settings the plan left out do not count against completion.
    report.completed = !stopped && after.has_value();

    // Without a read-back the earlier reading only supplies the list of keys and captions: the
    // unit's column then shows "-" and the differs flag is not used.
    for (const auto& d : Compare(file, after ? *after : unit)) {
        RestoreLine line;
        line.key = d.key;
        line.caption = d.caption;
        line.fileText = d.fileText;
        line.unitText = after ? d.unitText : QStringLiteral("-");
        const auto w = written.find(d.key);
        // Looks at the state before the restore, which the comparison with the new reading can no
        // longer tell. A key absent on either side counts as different.
        const bool wasDifferent = [&] {
            const Setting* f = file.Find(d.key);
            const Setting* u = unit.Find(d.key);
            return !f || !u || f->Canonical() != u->Canonical();
        }();
        // A setting that only rode along in its group's frame kept its value.
        if (w != written.end() && (wasDifferent || RestoreOf(d.key) == Restore::WriteOnly)) {
            // An unanswered frame stops the restore, so it never has a read-back to judge it by.
            if (w->second == Outcome::NoAnswer) line.outcome = Outcome::NoAnswer;
            else if (!after) line.outcome = Outcome::Written;
            else line.outcome = d.differs ? Outcome::DidNotTake : Outcome::Took;
            // Nothing was read back for such a setting, so the reason says what the outcome rests
            // on.
            if (RestoreOf(d.key) == Restore::WriteOnly && after && line.outcome == Outcome::Took)
                line.reason = QStringLiteral("sent; the unit never reports it");
        } else if (!wasDifferent && RestoreOf(d.key) != Restore::WriteOnly) {
            line.outcome = Outcome::Unchanged;
        } else {
            line.outcome = Outcome::NotWritten;
            // Reasons come from the plan, from failed moves and from writes skipped after a stop;
            // the texts below cover keys that got none.
            const auto r = reasons.find(d.key);
            line.reason = r != reasons.end() ? r->second
                          : file.Find(d.key) ? QStringLiteral("not sent: the restore ended before it")
                                             : QStringLiteral("not in the file");
        }
        report.lines.push_back(std::move(line));
    }
    // Sent after an early end as well, so it means finished, not succeeded; the report tells
    // which.
    if (progress_) progress_(total, total, QStringLiteral("done"));
    co_return report;
}

}  // namespace kvx::fleet
