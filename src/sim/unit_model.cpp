/*
 * Turns a request payload into a change of the unit's state and a reply payload. The caller first
 * brings the model up to the present with AdvanceTo, then gives the request to Handle, which
 * offers it to one handler after another until one answers. Positions and presets are kept in the
 * unit's own frame, in hundredths of a degree; offsets are added to angles on their way to the
 * host and taken off on their way in. Settings reach the motion through ApplySettings.
 */
#include "sim/unit_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "codec/byte_utils.h"
#include "codec/command_code.h"

namespace kvx::sim {

namespace {
using C = CommandCode;
// Sent as a target, this value leaves the axis out of an absolute move. It is compared as
// received, before the offset is taken off.
constexpr std::int32_t kHoldAxis = 99999;
constexpr int kPan = MotionModel::kPan;
constexpr int kTilt = MotionModel::kTilt;

// Payload bytes a request needs before the unit acts on it; -1 for a code it
// does not know. Queries have the length of their set form.
int MinimumLength(std::uint8_t code) {
    const auto info = FindCommand(code);
    if (!info) return -1;
    // Where the catalogue gives no positive length, the minimum is settled here. A camera transmit
    // needs its code and control byte; the data bytes it announces are checked in Handle.
    if (info->requestLength > 0) return info->requestLength;
    if (code == +C::CmdCameraTransmit) return 2;
    if (code == +C::CmdSetMaxSpeeds) return 3;
    return 1;
}
}  // namespace

UnitModel::UnitModel(const UnitConfig& config, double startMs)
    : config_(config),
      address_(config.address),
      time_(startMs),
      lastFrameAt_(startMs),
      motion_(config.motion),
      drive_(config.faults) {
    if (config.demoContent) {
        presets_.LoadDemo();
        tours_.LoadDemo();
    }
    if (TourStore::Valid(config.fullTour)) tours_.Fill(config.fullTour);
    tours_.SetCorrupt(config.faults.corruptTour);
    // Gives the motion the starting speeds and lens drives, which it would otherwise first get
    // with a settings request.
    ApplySettings();
}

// A time-out of 0 seconds means none, and infinity never falls due. With 5 seconds and the last
// request at 2000 ms, the deadline is 7000 ms.
double UnitModel::JogDeadline() const {
    const int seconds = setup_.CommTimeoutSeconds();
    if (seconds == 0) return std::numeric_limits<double>::infinity();
    return lastFrameAt_ + seconds * 1000.0;
}

void UnitModel::AdvanceTo(double nowMs) {
    // Step from event to event (a move ends, a dwell ends, the host falls
    // silent) so a tour sees each of them at the time it happens.
    for (int guard = 0; time_ < nowMs; ++guard) {
        // The nearest event sets the step: with 500 ms to go, an arrival in 200 and a dwell ending
        // in 350, this pass covers 200 and leaves 300 for later ones.
        double step = nowMs - time_;
        step = std::min(step, motion_.TimeToArrival());
        step = std::min(step, runner_.TimeToDwellEnd(time_));
        step = std::min(step, drive_.TimeToFault(motion_));
        const double deadline = JogDeadline();
        // A deadline already past must not count, or the step would be negative and time would run
        // back.
        if (motion_.Jogging() && deadline > time_) step = std::min(step, deadline - time_);
        // After this many passes the rest is taken in one step, so events that keep giving zero or
        // tiny steps cannot hold the loop.
        if (guard > 100000) step = nowMs - time_;
        // A drive that faults stops where it is, and so does a tour.
        const bool faulted = drive_.Drive(motion_, step);
        motion_.Advance(step);
        time_ += step;
        if (faulted) {
            motion_.StopMoves();
            motion_.StopJog();
        }
        // Tested on each pass and not just when a fault begins, so a tour started while a fault
        // stands is stopped too.
        if (drive_.Any()) runner_.Stop(motion_, camera_);
        // A unit whose host has stopped talking stops jogging rather than run into its ends.
        if (motion_.Jogging() && deadline <= time_) motion_.StopJog();
        // Comes last so the runner works from the time and position at the end of the step;
        // whatever it changes counts when the next step is measured.
        runner_.Update(time_, motion_, presets_, tours_, camera_);
    }
}

// Own frame plus offset, to the nearest whole number: 1000.4 with an offset of 250 reads 1250.
std::int32_t UnitModel::Reported(int axis, double ownFrame) const {
    return static_cast<std::int32_t>(std::lround(ownFrame + motion_.Offset(axis)));
}

double UnitModel::OwnFrame(int axis, std::int32_t reported) const { return reported - motion_.Offset(axis); }

// With destination set, angles and lens values tell where the unit is heading, not where it is,
// and bit 5 of the move status tells the host which of the two it got.
StatusSnapshot UnitModel::Snapshot(bool destination) const {
    StatusSnapshot s;
    s.pan = Reported(kPan, destination ? motion_.Destination(kPan) : motion_.Position(kPan));
    s.tilt = Reported(kTilt, destination ? motion_.Destination(kTilt) : motion_.Position(kTilt));
    s.panStatus =
        static_cast<std::uint8_t>((config_.cameraConfig & 0x03) | motion_.LimitBits(kPan) | drive_.Bits(kPan));
    s.tiltStatus = static_cast<std::uint8_t>(motion_.LimitBits(kTilt) | drive_.Bits(kTilt));
    std::uint8_t move = motion_.MoveBits();
    move = AssignBit(move, 5, destination);
    if (runner_.Running()) move = SetBit(move, 6);
    s.moveStatus = move;
    // Lenses come two to a camera: 0 and 1 belong to camera index 0, 2 and 3 to index 1. A lens
    // whose camera is absent reads 0.
    for (int i = 0; i < MotionModel::kLensCount; ++i) {
        const double v = destination ? motion_.LensDestination(i) : motion_.Lens(i);
        s.lens[static_cast<std::size_t>(i)] = HasCamera(i / 2) ? static_cast<std::uint8_t>(std::lround(v)) : 0;
    }
    return s;
}

// The motion keeps its own copy of these values, so a change to the setup or camera settings must
// be followed by this call.
void UnitModel::ApplySettings() {
    motion_.SetAutoSpeed(kPan, setup_.CurrentAutoMax(kPan));
    motion_.SetAutoSpeed(kTilt, setup_.CurrentAutoMax(kTilt));
    motion_.SetPanUnlimited(config_.panUnlimited || setup_.ContinuousRotation());
    for (int i = 0; i < MotionModel::kLensCount; ++i)
        motion_.SetLensDrive(i, camera_.LensEnabled(i) && HasCamera(i / 2), camera_.LensReversed(i));
}

// The move handlers call this before they set a new target, so the tour has ended by the time the
// operator's move begins.
void UnitModel::OperatorTakesOver() { runner_.Stop(motion_, camera_); }

// The centre reading plus the own-frame angle in resolver units; the offsets play no part. A
// position of 9000 is 90 degrees, so it reads 90 times kResolverUnitsPerDegree above the centre.
std::array<std::int32_t, 2> UnitModel::ResolverReadings() const {
    std::array<std::int32_t, 2> r{};
    for (int i = 0; i < 2; ++i)
        r[static_cast<std::size_t>(i)] =
            setup_.centre[static_cast<std::size_t>(i)] +
            static_cast<std::int32_t>(std::lround(motion_.Position(i) / 100.0 * SetupSettings::kResolverUnitsPerDegree));
    return r;
}

std::optional<ModelReply> UnitModel::Handle(std::span<const std::uint8_t> p, double nowMs) {
    if (p.empty()) return std::nullopt;
    // The handlers index the payload without checking its size and rely on this test.
    const int minimum = MinimumLength(p[0]);
    if (minimum < 0 || p.size() < static_cast<std::size_t>(minimum)) return std::nullopt;
    // Unknown and short requests do not put off the jog deadline. A camera transmit with too few
    // data bytes, refused further down, still does.
    lastFrameAt_ = nowMs;

    if (auto r = HandleMotion(p)) return ModelReply{*r};
    if (auto r = HandlePreset(p)) return ModelReply{*r, p[0] == +C::CmdClearPresets ? config_.clearDelayMs : 0};
    if (auto r = HandleCentre(p)) return ModelReply{*r};
    if (auto r = HandleAlignment(p)) return ModelReply{*r, config_.alignDelayMs};
    if (auto r = tours_.Handle(p)) return ModelReply{*r};
    // Settings are applied after queries too, because the reply does not tell whether anything
    // changed.
    if (auto r = setup_.Handle(p)) {
        ApplySettings();
        return ModelReply{*r};
    }
    if (auto r = camera_.Handle(p)) {
        ApplySettings();
        return ModelReply{*r};
    }

    switch (static_cast<C>(p[0])) {
    case C::CmdExecuteTour: {
        const int tour = p[1];
        // An empty tour is refused before anything is stopped, so a move or tour under way goes
        // on.
        if (tours_.Count(tour) == 0) return ModelReply{{p[0], 255}};
        motion_.StopMoves();
        runner_.Start(tour);
        // The model stands still between requests, so without this update the tour would wait for
        // the next one.
        runner_.Update(time_, motion_, presets_, tours_, camera_);
        return ModelReply{{p[0], p[1]}};
    }
    case C::CmdCameraTransmit: {
        // Bit 7 picks the camera and the rest is the byte count: 0x83 means three bytes for camera
        // index 1, so the payload must hold at least five.
        const int count = p[1] & 0x7F;
        const int camera = (p[1] & 0x80) ? 1 : 0;
        if (p.size() < static_cast<std::size_t>(2 + count)) return std::nullopt;
        // A port that is switched off, or a camera without power, hears nothing.
        if (HasCamera(camera) && camera_.PortEnabled(camera) && camera_.Powered(camera))
            ports_.Transmit(camera, p.subspan(2, static_cast<std::size_t>(count)), nowMs,
                            camera_.TimeoutSteps(camera));
        // The host gets the same echo whether or not the bytes reached a camera.
        return ModelReply{{p[0], p[1]}};
    }
    case C::CmdUnitId:
        // Addresses above 99 are not unit IDs; the unit keeps its own.
        if (!(p[1] & QueryFlag) && p[1] <= 99) address_ = p[1];
        return ModelReply{{p[0], address_}};
    default:
        return std::nullopt;
    }
}

Bytes UnitModel::Poll(std::span<const std::uint8_t> p) {
    const std::uint8_t control = p[1];
    // Fault reset and stop come before the jog, so one poll can clear or stop and then jog afresh.
    if (BitIsSet(control, 0)) {
        motion_.FaultReset();
        drive_.Reset();
    }
    if (BitIsSet(control, 1)) {
        OperatorTakesOver();
        motion_.StopMoves();
    }
    // Takes payload bytes 2 to 7, so the minimum length for this code must be at least 8.
    motion_.SetJog(control, p.subspan<2, 6>());
    // Of the six jog bytes only the first two end a tour; the others leave it running.
    if (p[2] != 0 || p[3] != 0) OperatorTakesOver();
    const Bytes camera1 = ports_.Take(0, time_);
    const Bytes camera2 = ports_.Take(1, time_);
    return BuildStatusReply(p[0], Snapshot(false), camera1, camera2);
}

// An unknown number starts no move, yet the caller has already ended the tour and still answers
// with the present destination.
void UnitModel::GotoPreset(int number) {
    if (!PresetStore::Valid(number)) return;
    const PresetRecord& r = presets_.Get(number);
    // Records hold own-frame angles, so new offsets change the numbers reported for a preset but
    // not where it points.
    motion_.MoveTo(r.pan, r.tilt);
    motion_.MoveLensTo({double(r.lens[0]), double(r.lens[1]), double(r.lens[2]), double(r.lens[3])});
}

std::optional<Bytes> UnitModel::HandleMotion(std::span<const std::uint8_t> p) {
    const std::uint8_t code = p[0];
    // Reads a target in the host's frame: with an offset of 500, a request for 1500 becomes 1000
    // in the unit's own frame.
    auto target = [&](int axis, std::size_t offset) -> std::optional<double> {
        const std::int32_t v = Get24(p, offset);
        if (v == kHoldAxis) return std::nullopt;
        return OwnFrame(axis, v);
    };
    switch (static_cast<C>(code)) {
    case C::CmdJogPoll:
        return Poll(p);
    case C::CmdMoveAbsolute:
    case C::CmdMoveAbsoluteZF:
        OperatorTakesOver();
        motion_.MoveTo(target(kPan, 1), target(kTilt, 4));
        if (code == +C::CmdMoveAbsoluteZF) motion_.MoveLensTo({double(p[7]), double(p[8]), double(p[9]), double(p[10])});
        break;
    case C::CmdMoveDelta:
        OperatorTakesOver();
        // Counts from where the axis is now, not from where it was heading: at 1000 on the way to
        // 3000, a delta of 200 gives 1200. The hold value has no special meaning here.
        motion_.MoveTo(motion_.Position(kPan) + Get24(p, 1), motion_.Position(kTilt) + Get24(p, 4));
        break;
    case C::CmdMoveCenter:
        OperatorTakesOver();
        // This is the zero of the unit's own frame; the host sees it as the offsets themselves.
        motion_.MoveTo(0.0, 0.0);
        break;
    case C::CmdMoveHome:
    case C::CmdGotoPreset:
        OperatorTakesOver();
        GotoPreset(code == +C::CmdMoveHome ? PresetStore::kHome : p[1]);
        break;
    case C::CmdSoftLimit: {
        // Indexes 0 and 1 are pan limits, 2 and 3 tilt limits. 0x02 sets the first tilt limit
        // where the axis now stands; 0x82 only reads it.
        const int index = p[1] & 0x7F;
        if (index > 3) return BuildSoftLimitReply(static_cast<std::uint8_t>(index), 0);
        const int axis = index < 2 ? kPan : kTilt;
        if (!(p[1] & QueryFlag)) motion_.SetSoftLimit(index, std::round(motion_.Position(axis)));
        return BuildSoftLimitReply(static_cast<std::uint8_t>(index), Reported(axis, motion_.SoftLimit(index)));
    }
    case C::CmdSetOffsets:
    case C::CmdAlignCenter:
    case C::CmdAlignCoordinates:
    case C::CmdZeroOffsets:
    case C::CmdGetOffsets: {
        // Starting from the present offsets lets a plain query pass through SetOffsets without
        // changing them.
        std::array<double, 2> offsets{motion_.Offset(kPan), motion_.Offset(kTilt)};
        // Rounded so that offsets worked out from it are whole and the casts in the reply cut
        // nothing off.
        const std::array<double, 2> here{std::round(motion_.Position(kPan)), std::round(motion_.Position(kTilt))};
        if (code == +C::CmdSetOffsets) offsets = {double(Get24(p, 1)), double(Get24(p, 4))};
        if (code == +C::CmdAlignCenter) offsets = {-here[0], -here[1]};
        // Makes the present place read as the angles sent: at 1200, a request for 5000 gives an
        // offset of 3800.
        if (code == +C::CmdAlignCoordinates) offsets = {Get24(p, 1) - here[0], Get24(p, 4) - here[1]};
        if (code == +C::CmdZeroOffsets) offsets = {0.0, 0.0};
        motion_.SetOffsets(offsets[0], offsets[1]);
        return BuildOffsetsReply(code, static_cast<std::int32_t>(offsets[0]), static_cast<std::int32_t>(offsets[1]));
    }
    default:
        return std::nullopt;
    }
    // Every move is answered with where it is going.
    motion_.Advance(0);
    return BuildStatusReply(code, Snapshot(true));
}

std::optional<Bytes> UnitModel::HandlePreset(std::span<const std::uint8_t> p) {
    const std::uint8_t code = p[0];
    if (code == +C::CmdClearPresets) {
        presets_.ClearAll();
        return Bytes{code};
    }
    // Relies on the preset codes standing together; another code inside this range would be
    // answered as a plain read.
    if (code < +C::CmdGetPreset || code > +C::CmdAddZoomFocus) return std::nullopt;
    const int n = p[1];
    // A number the table does not have is answered with an empty record and stores nothing.
    if (!PresetStore::Valid(n)) return BuildPresetReply(code, p[1], {});
    PresetRecord r = presets_.Get(n);
    auto currentLens = [this] {
        std::array<std::uint8_t, 4> lens{};
        for (int i = 0; i < 4; ++i)
            lens[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(motion_.Lens(i)));
        return lens;
    };
    switch (static_cast<C>(code)) {
    case C::CmdSavePreset:
        // Only the angles come with it; the lens positions stay as stored.
        r.pan = static_cast<std::int32_t>(OwnFrame(kPan, Get24(p, 2)));
        r.tilt = static_cast<std::int32_t>(OwnFrame(kTilt, Get24(p, 5)));
        break;
    case C::CmdSaveCurrentPreset:
        r.pan = static_cast<std::int32_t>(std::lround(motion_.Position(kPan)));
        r.tilt = static_cast<std::int32_t>(std::lround(motion_.Position(kTilt)));
        r.lens = currentLens();
        break;
    // The counterpart of CmdSavePreset: the lens values are taken and the stored angles stay.
    case C::CmdAddZoomFocus:
        r.lens = currentLens();
        break;
    default:
        break;
    }
    // A plain read comes here too and writes back the record it just got.
    presets_.Set(n, r);
    // The offsets go on a copy, because the stored record must stay in the unit's own frame.
    PresetRecord shown = r;
    shown.pan = Reported(kPan, r.pan);
    shown.tilt = Reported(kTilt, r.tilt);
    return BuildPresetReply(code, p[1], shown);
}

std::optional<Bytes> UnitModel::HandleCentre(std::span<const std::uint8_t> p) {
    const std::uint8_t code = p[0];
    if (code != +C::CmdGetCenter && code != +C::CmdSetCenter) return std::nullopt;
    if (code == +C::CmdSetCenter) {
        // The resolvers read the present position as the new centre, and the
        // unit's own frame moves with it; stored limits and presets keep their numbers.
        setup_.centre = ResolverReadings();
        // Must follow the readings above, which are worked out from the position in the old frame.
        motion_.TakeCentreHere();
    }
    Bytes out{code};
    Put24(out, setup_.centre[0]);
    Put24(out, setup_.centre[1]);
    return out;
}

std::optional<Bytes> UnitModel::HandleAlignment(std::span<const std::uint8_t> p) {
    const std::uint8_t code = p[0];
    Bytes out{code};
    if (code == +C::CmdInitEncoderAlign) {
        // The two readings the alignment settles on: pan and tilt resolvers here.
        const auto r = ResolverReadings();
        Put24(out, r[0]);
        Put24(out, r[1]);
        return out;
    }
    if (code == +C::CmdHomingCycle) {
        // The index points the unit is set to find, each at the resolver's centre reading.
        out.push_back(static_cast<std::uint8_t>(config_.homingIndex & 0x03));
        // Both centre readings are sent whatever was found; only the bits before them tell which
        // index points count.
        Put24(out, setup_.centre[0]);
        Put24(out, setup_.centre[1]);
        return out;
    }
    return std::nullopt;
}

}  // namespace kvx::sim
