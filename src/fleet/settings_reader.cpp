/*
 * Reads a unit's whole configuration over the link, one request at a time, and turns the replies
 * into captioned settings that carry a readable value and, where useful, the raw one. Read drives
 * the sequence through the KVX_ASK macro, which awaits Ask and leaves Read at the first request
 * that fails. Ask retries, reports progress and records the error, while the helpers above it
 * decode replies and word the values. The counters, the error text and the cancel flag are members
 * shared by Read and Ask, and Read resets all but the flag when it starts.
 */
#include "fleet/settings_reader.h"

#include <QJsonArray>
#include <QStringList>

#include <array>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "fleet/fleet_log.h"
#include "wire/camera_codec.h"
#include "wire/offset_wire.h"
#include "wire/preset_line.h"
#include "wire/setup_wire.h"
#include "wire/soft_limit_wire.h"
#include "wire/status_decode.h"
#include "wire/tour_format.h"

namespace kvx::fleet {

namespace {

using C = CommandCode;
using Bytes = std::vector<std::uint8_t>;

constexpr int kTours = 3;
// An entry count of 255 marks the tour as corrupt and is not taken as a length.
constexpr std::uint8_t kCorruptTour = 255;

// With wire left out, the setting carries an undefined JSON value, meaning that no separate raw
// form is recorded.
void Add(UnitSettings& s, QString key, QString caption, QJsonValue value,
         QJsonValue wire = QJsonValue(QJsonValue::Undefined)) {
    s.Set(Setting{std::move(key), std::move(caption), std::move(value), std::move(wire)});
}

void AddAngle(UnitSettings& s, const QString& key, const QString& caption, std::int32_t hundredths) {
    Add(s, key, caption + QStringLiteral(" (degrees)"), double(hundredths) / 100.0, int(hundredths));
}

// The number is padded to two digits, as in preset.07.pan, so that keys sorted as text keep the
// presets in numeric order.
QString PresetKey(int n, const char* field) {
    return QStringLiteral("preset.%1.%2").arg(n, 2, 10, QLatin1Char('0')).arg(QLatin1String(field));
}

QString Joined(const QStringList& parts) {
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QString CamPortText(CamPort p) {
    return QStringLiteral("%1 %2 RS-%3")
        .arg(CamBaudNames()[p.baudIndex], CamFormatNames()[p.formatIndex], LevelName(p.comm));
}

}  // namespace

// The starting total for progress, which must match the KVX_ASK calls in Read: with 4 limits and
// 32 presets it comes to 59. Tour entries are not in it, because their number is known only once
// the counts have been read. Adding or removing a read there means changing the sum here.
int FixedReadFrames() {
    // status, identity, firmware, offsets, 4 limits, 32 presets, 3 tour counts,
    // centre, profile, 2 auto max sets, 2 step rates, time-out, directions,
    // heater, encoders, lens, camera ports, camera time-outs, video, 2 displays
    return 1 + 1 + 1 + 1 + kSoftLimitCount + kPresetCount + kTours + 1 + 1 + 2 + 2 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 2;
}

// A reply that does not parse adds no setting and raises no error; the other decoders used by Read
// are treated the same way.
void AddOffsets(UnitSettings& s, std::span<const std::uint8_t> reply) {
    if (const auto o = ParseOffsetsReply(reply)) {
        AddAngle(s, QStringLiteral("offsets.pan"), QStringLiteral("Pan offset"), o->pan);
        AddAngle(s, QStringLiteral("offsets.tilt"), QStringLiteral("Tilt offset"), o->tilt);
    }
}

// The index carried in the reply picks the key and caption, so both tables must stay in the order
// of the wire index.
void AddSoftLimit(UnitSettings& s, std::span<const std::uint8_t> reply) {
    static const char* const keys[] = {"softLimit.cw", "softLimit.ccw", "softLimit.up", "softLimit.down"};
    static const char* const captions[] = {"CW soft limit", "CCW soft limit", "Up soft limit", "Down soft limit"};
    if (const auto l = ParseSoftLimitReply(reply))
        AddAngle(s, QLatin1String(keys[l->index]), QLatin1String(captions[l->index]), l->value);
}

// The setting is filed under the number the unit sent back, not the one requested, and a number
// outside the preset range is dropped.
void AddPreset(UnitSettings& s, std::span<const std::uint8_t> reply) {
    const auto r = ParsePresetReply(reply);
    if (!r || r->number < 0 || r->number >= kPresetCount) return;
    const int n = r->number;
    AddAngle(s, PresetKey(n, "pan"), QStringLiteral("Preset %1 pan").arg(n), r->pan);
    AddAngle(s, PresetKey(n, "tilt"), QStringLiteral("Preset %1 tilt").arg(n), r->tilt);
    Add(s, PresetKey(n, "lens"), QStringLiteral("Preset %1 zoom 1, focus 1, zoom 2, focus 2").arg(n),
        QJsonArray{r->lens[0], r->lens[1], r->lens[2], r->lens[3]});
}

// A name's place in the table is the bit it stands for: bits 1 and 4 set give "Tilt Mtr Reverse,
// Con Rotation", and no bit set gives "none".
QString NormalReverseText(std::uint8_t bits) {
    static const char* const names[] = {"Pan Mtr Reverse", "Tilt Mtr Reverse", "Pan Res Invert",
                                        "Tilt Res Invert", "Con Rotation",     "Invert Mount"};
    QStringList on;
    for (std::uint8_t i = 0; i < 6; ++i)
        if (BitIsSet(bits, i)) on << QLatin1String(names[i]);
    return Joined(on);
}

// The empty first name keeps the table index equal to the bit number. Counting down lists zoom
// before focus, and the loop must stop at 1 because an unsigned counter can never fall below 0.
QString LensFlagsText(std::uint8_t flags) {
    static const char* const names[] = {"", "focus inverted", "focus reversed", "focus enabled",
                                        "zoom inverted", "zoom reversed", "zoom enabled"};
    QStringList on;
    for (std::uint8_t i = 6; i >= 1; --i)
        if (BitIsSet(flags, i)) on << QLatin1String(names[i]);
    return Joined(on);
}

// The low three bits are the routing number and the rest are single flags. For example, 0x2A gives
// "routing 2, PAL, Vout 1 blanked". Note the order: bit 5 belongs to output 1 and bit 4 to output
// 2.
QString VideoModeText(std::uint8_t mode) {
    QStringList parts{QStringLiteral("routing %1").arg(mode & 7)};
    parts << (BitIsSet(mode, 3) ? QStringLiteral("PAL") : QStringLiteral("NTSC"));
    if (BitIsSet(mode, 5)) parts << QStringLiteral("Vout 1 blanked");
    if (BitIsSet(mode, 4)) parts << QStringLiteral("Vout 2 blanked");
    return parts.join(QStringLiteral(", "));
}

// Bits 2 and 3 are the camera flags; the others do not show in the text, though the caller still
// stores the whole byte as the raw value.
QString CameraPowerText(std::uint8_t power) {
    QStringList on;
    if (BitIsSet(power, 2)) on << QStringLiteral("camera 1");
    if (BitIsSet(power, 3)) on << QStringLiteral("camera 2");
    return Joined(on);
}

// The signed flag is mentioned only for the angle display, so the name display passes false.
QString DisplayText(std::uint8_t b, bool angle) {
    const DisplaySetting d = DecodeDisplayByte(b);
    QString text = d.on ? QStringLiteral("on") : QStringLiteral("off");
    text += QStringLiteral(", line %1").arg(d.line);
    if (angle && d.signedDisplay) text += QStringLiteral(", signed");
    return text;
}

// The mask keeps the index within the four names whatever mode is passed.
QString HeaterText(int mode) {
    static const char* const names[] = {"Disabled", "Share Power", "Full Power", "mode 3"};
    return QLatin1String(names[mode & 3]);
}

// Sends one request up to twice and returns the first reply of at least minimumLength bytes. A
// shorter reply counts as no answer, which is what lets Read index into replies without checking
// their size. An empty result means cancelled, closed or unanswered, and error_ is set for the
// last two.
QCoro::Task<std::optional<std::vector<std::uint8_t>>> SettingsReader::Ask(std::vector<std::uint8_t> payload,
                                                                          QString step, std::size_t minimumLength) {
    if (cancelled_) co_return std::nullopt;
    if (progress_) progress_(done_, total_, step);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Counts every attempt, retries included, whereas done_ moves only when a step succeeds.
        ++frames_;
        // Request consumes what it is given, so it gets a copy; the original is needed for the
        // second attempt and for the command name in the error text.
        Bytes copy = payload;
        const Reply r = co_await link_.Request(std::move(copy));
        if (r && r.payload.size() >= minimumLength) {
            ++done_;
            co_return r.payload;
        }
        // A closed port ends the step at once, since a second attempt could not be answered
        // either.
        if (r.Closed()) {
            error_ = QStringLiteral("the port closed while reading %1").arg(step);
            co_return std::nullopt;
        }
        // The flag may have been set while the request was pending, so it is checked again before
        // a retry. A good reply that arrives after a cancel is still returned, and the next Ask
        // then stops.
        if (cancelled_) co_return std::nullopt;
        qCInfo(lcFleet) << "no readable answer to" << step << "attempt" << attempt + 1;
    }
    error_ = QStringLiteral("the unit did not answer %1 (%2)")
                 .arg(step, QString::fromLatin1(CommandName(payload.empty() ? 0 : payload[0]).data()));
    co_return std::nullopt;
}

// Runs every read in a fixed order and gives up at the first one that fails. Settings are gathered
// in the local s, so an early exit returns the frame count and the reason but none of the values
// read so far.
QCoro::Task<ReadResult> SettingsReader::Read() {
    ReadResult result;
    UnitSettings s;
    done_ = 0;
    frames_ = 0;
    error_.clear();
    total_ = FixedReadFrames();
    // No poll between the reads; each read takes the next slot.
    auto hold = link_.HoldBusy();
    // Shared by the early exits and the normal end, so the counters and flags are taken as they
    // stand at that moment. A cancel is reported through its flag alone, with the error text left
    // empty.
    auto finish = [&]() {
        result.frames = frames_;
        result.cancelled = cancelled_;
        result.error = cancelled_ ? QString() : error_;
        return result;
    };
// The payload is built before the co_await: GCC 12 rejects a braced list inside it.
#define KVX_ASK(var, payload, step, length)                                               \
    Bytes var##Request = payload;                                                         \
    const auto var = co_await Ask(std::move(var##Request), QString::fromLatin1(step), length); \
    if (!var) co_return finish();

    // The controller model, from a status reply to a poll that moves nothing.
    KVX_ASK(status, (Bytes{+C::CmdJogPoll, 0, 0, 0, 0, 0, 0, 0}), "the status", kStatusFixedLength)
    const auto parsed = ParseStatusReply(*status);
    // If the status does not parse, the caption falls back to the one for configuration 3 and the
    // raw value is left undefined, so the fallback can be told from a real reading.
    s.controller = ControllerCaption(parsed ? parsed->CameraConfig() : 3);
    Add(s, QStringLiteral("unit.controller"), QStringLiteral("Controller model"), s.controller,
        parsed ? QJsonValue(int(parsed->CameraConfig())) : QJsonValue(QJsonValue::Undefined));

    // The last macro argument must cover the highest index used afterwards: 2 bytes here for
    // (*id)[1], and 6 below for f[5].
    KVX_ASK(id, (Bytes{+C::CmdUnitId, QueryFlag}), "the unit ID", 2)
    s.address = (*id)[1];
    Add(s, QStringLiteral("identity.unitId"), QStringLiteral("Unit ID"), int((*id)[1]));

    KVX_ASK(firmware, (Bytes{+C::CmdFirmwareRev}), "the firmware revision", 6)
    {
        const auto& f = *firmware;
        // The second number is padded to two digits, so 3 and 7 read as 3.07.
        Add(s, QStringLiteral("firmware.revision"), QStringLiteral("Firmware revision"),
            QStringLiteral("%1.%2").arg(int(f[1])).arg(int(f[2]), 2, 10, QLatin1Char('0')),
            QJsonArray{f[1], f[2]});
        // FirmwareDate takes the three bytes in the reverse of their reply order, while the raw
        // array keeps the reply order.
        Add(s, QStringLiteral("firmware.date"), QStringLiteral("Firmware date"),
            setup::FirmwareDate(f[5], f[4], f[3]).toString(Qt::ISODate), QJsonArray{f[3], f[4], f[5]});
    }

    KVX_ASK(offsets, GetOffsetsRequest(), "the offsets", 7)
    AddOffsets(s, *offsets);

    // The macro declares its variables in the loop body, so each pass has its own, and its
    // co_return leaves Read altogether, not just the loop.
    for (int i = 0; i < kSoftLimitCount; ++i) {
        KVX_ASK(limit, QuerySoftLimitRequest(i), "the soft limits", 5)
        AddSoftLimit(s, *limit);
    }

    for (int n = 0; n < kPresetCount; ++n) {
        KVX_ASK(preset, GetPresetRequest(n), "the presets", kPresetReplyLength)
        AddPreset(s, *preset);
    }

    for (int t = 0; t < kTours; ++t) {
        const auto tour = std::uint8_t(t);
        KVX_ASK(count, (Bytes{+C::CmdTourCount, tour}), "the tours", 3)
        const std::uint8_t entries = (*count)[2];
        const QString key = QStringLiteral("tour.%1").arg(t + 1);
        const QString caption = QStringLiteral("Tour %1 entries (preset, dwell s, camera, blank)").arg(t + 1);
        // This test has to come before the count is used, or 255 entries would be added to the
        // total and requested one by one. The remaining tours are still read.
        if (entries == kCorruptTour) {
            Add(s, key, caption, QStringLiteral("corrupt"), int(kCorruptTour));
            continue;
        }
        // The total grows as tours are found, so a tour of 10 entries takes 59 to 69 and the share
        // done can drop for a moment.
        total_ += entries;
        QJsonArray shown, wire;
        for (int n = 0; n < entries; ++n) {
            KVX_ASK(entry, (Bytes{+C::CmdReadTourEntry, tour, std::uint8_t(n)}), "the tours", 5)
            const TourEntry e{(*entry)[3], (*entry)[4]};
            // The decoded fields and the two raw bytes go into parallel arrays, entry by entry. A
            // tour with no entries is still recorded, with both arrays empty.
            shown.append(QJsonArray{e.Preset(), e.Dwell(), e.Camera(), e.Blank()});
            wire.append(QJsonArray{e.A, e.B});
        }
        Add(s, key, caption, shown, wire);
    }

    KVX_ASK(centre, (Bytes{+C::CmdGetCenter}), "the resolver centre", 7)
    if (const auto c = setup::DecodeReadings(*centre)) {
        Add(s, QStringLiteral("centre.pan"), QStringLiteral("Pan resolver centre reading"), c->pan);
        Add(s, QStringLiteral("centre.tilt"), QStringLiteral("Tilt resolver centre reading"), c->tilt);
    }

    KVX_ASK(rates, setup::RatesQuery(), "the move profile", 8)
    if (const auto p = setup::DecodeRates(*rates)) {
        Add(s, QStringLiteral("motion.panStartStop"), QStringLiteral("Pan start/stop speed"), p->safe.pan);
        Add(s, QStringLiteral("motion.panRamp"), QStringLiteral("Pan move-to ramp"), p->ramp.pan);
        Add(s, QStringLiteral("motion.panAccelDecel"), QStringLiteral("Pan accel/decel rate"), p->decel.pan);
        Add(s, QStringLiteral("motion.tiltStartStop"), QStringLiteral("Tilt start/stop speed"), p->safe.tilt);
        Add(s, QStringLiteral("motion.tiltRamp"), QStringLiteral("Tilt move-to ramp"), p->ramp.tilt);
        Add(s, QStringLiteral("motion.tiltAccelDecel"), QStringLiteral("Tilt accel/decel rate"), p->decel.tilt);
    }

    for (const auto set : {setup::SpeedSet::Current, setup::SpeedSet::Initial}) {
        KVX_ASK(autoMax, setup::AutoMaxQuery(set), "the automatic move speeds", 4)
        if (const auto a = setup::DecodeAutoMax(*autoMax)) {
            // The reply's own set decides the key, so a value is filed under what the unit says it
            // sent.
            const bool initial = a->set == setup::SpeedSet::Initial;
            const QString which = initial ? QStringLiteral("Initial") : QStringLiteral("Current");
            Add(s, QStringLiteral("motion.pan%1AutoMax").arg(which),
                QStringLiteral("Pan %1 auto max speed").arg(which.toLower()), a->speeds.pan);
            Add(s, QStringLiteral("motion.tilt%1AutoMax").arg(which),
                QStringLiteral("Tilt %1 auto max speed").arg(which.toLower()), a->speeds.tilt);
        }
    }

    for (const auto code : {C::CmdPanStepRates, C::CmdTiltStepRates}) {
        KVX_ASK(steps, setup::StepRatesQuery(+code), "the step rates", 5)
        if (const auto r = setup::DecodeStepRates(*steps)) {
            // Unlike the speed sets above, the axis comes from the code that was requested, not
            // from the decoded reply.
            const QString axis = code == C::CmdPanStepRates ? QStringLiteral("pan") : QStringLiteral("tilt");
            const QString Axis = code == C::CmdPanStepRates ? QStringLiteral("Pan") : QStringLiteral("Tilt");
            Add(s, QStringLiteral("stepRates.%1Min").arg(axis), Axis + QStringLiteral(" min step rate"), r->min);
            Add(s, QStringLiteral("stepRates.%1Max").arg(axis), Axis + QStringLiteral(" max step rate"), r->max);
        }
    }

    KVX_ASK(timeout, (Bytes{+C::CmdCommTimeout, QueryFlag}), "the comm time-out", 2)
    Add(s, QStringLiteral("setup.commTimeout"), QStringLiteral("Comm time-out (seconds, 0 = disabled)"),
        int((*timeout)[1]));

    KVX_ASK(directions, (Bytes{+C::CmdNormalReverse, QueryFlag}), "the motor and resolver directions", 2)
    {
        // Masking first means that the text and the raw value describe the same bits.
        const std::uint8_t bits = (*directions)[1] & setup::kNormalReverseMask;
        Add(s, QStringLiteral("mechanics.normalReverse"), QStringLiteral("Normal/reverse settings"),
            NormalReverseText(bits), int(bits));
    }

    KVX_ASK(heater, (Bytes{+C::CmdHeater, QueryFlag}), "the heater mode", 2)
    {
        const int mode = setup::HeaterMode((*heater)[1]);
        Add(s, QStringLiteral("setup.heater"), QStringLiteral("Heater mode"), HeaterText(mode), mode);
    }

    KVX_ASK(encoder, setup::EncoderQuery(), "the encoder counts", 5)
    if (const auto e = setup::DecodeEncoder(*encoder)) {
        Add(s, QStringLiteral("encoder.panLines"), QStringLiteral("Pan encoder line count"), e->pan);
        Add(s, QStringLiteral("encoder.tiltLines"), QStringLiteral("Tilt encoder line count"), e->tilt);
    }

    KVX_ASK(lens, LensConfigQuery({}), "the lens configuration", kLensConfigLength)
    if (const auto l = DecodeLensConfig(*lens)) {
        // The two flag bytes are separate fields, so they are gathered into an array for the loop;
        // index 0 becomes camera 1 in the keys.
        const std::array<std::uint8_t, 2> flags{l->LensConfig1, l->LensConfig2};
        for (std::size_t c = 0; c < 2; ++c) {
            const QString cam = QString::number(c + 1);
            Add(s, QStringLiteral("lens.%1.flags").arg(cam), QStringLiteral("Camera %1 lens settings").arg(cam),
                LensFlagsText(flags[c]), int(flags[c]));
            Add(s, QStringLiteral("lens.%1.zoomMinSpeed").arg(cam), QStringLiteral("Camera %1 zoom min speed").arg(cam),
                int(l->ZoomMinSpeed[c]));
            Add(s, QStringLiteral("lens.%1.focusMinSpeed").arg(cam),
                QStringLiteral("Camera %1 focus min speed").arg(cam), int(l->FocusMinSpeed[c]));
        }
    }

    KVX_ASK(ports, CameraCommQuery(), "the camera ports", 3)
    for (std::size_t c = 0; c < 2; ++c) {
        // Byte 1 of the reply belongs to camera 1 and byte 2 to camera 2, hence the minimum length
        // of 3; the time-outs below use the same layout.
        const CamPort p = DecodeCamComm((*ports)[1 + c]);
        Add(s, QStringLiteral("camera.%1.port").arg(c + 1), QStringLiteral("Camera %1 port").arg(c + 1),
            CamPortText(p), int(p.comm));
    }

    KVX_ASK(camTimeouts, CameraTimeoutQuery(), "the camera time-outs", 3)
    for (std::size_t c = 0; c < 2; ++c) {
        const std::uint8_t steps = (*camTimeouts)[1 + c];
        Add(s, QStringLiteral("camera.%1.timeout").arg(c + 1), QStringLiteral("Camera %1 time-out").arg(c + 1),
            DecodeCamTimeout(steps).text, int(steps));
    }

    KVX_ASK(video, VideoConfigQuery(), "the video configuration", 3)
    if (const auto v = DecodeVideoConfig(*video)) {
        Add(s, QStringLiteral("video.mode"), QStringLiteral("Video routing, standard and blanking"),
            VideoModeText(v->mode), int(v->mode));
        Add(s, QStringLiteral("video.cameraPower"), QStringLiteral("Camera power"), CameraPowerText(v->power),
            int(v->power));
    }

    KVX_ASK(angle, AngleDisplayQuery(), "the on-screen display", 2)
    {
        // Six low bits are kept here and five for the name display below, and the masked byte is
        // used for both the text and the raw value.
        const std::uint8_t b = (*angle)[1] & 0x3F;
        Add(s, QStringLiteral("osd.angle"), QStringLiteral("OSD angle display"), DisplayText(b, true), int(b));
    }
    KVX_ASK(name, NameDisplayQuery(), "the on-screen display", 2)
    {
        const std::uint8_t b = (*name)[1] & 0x1F;
        Add(s, QStringLiteral("osd.name"), QStringLiteral("OSD ID/name display"), DisplayText(b, false), int(b));
    }
#undef KVX_ASK
    if (progress_) progress_(total_, total_, QStringLiteral("done"));
    // Reached only when every read was answered. A cancel that came during the last request still
    // shows in the result, next to the complete settings.
    result.settings = std::move(s);
    co_return finish();
}

}  // namespace kvx::fleet
