#pragma once
// The unit behind the line: its motion, presets, tours and settings, and its
// answer to every request of the catalogue. Works on unstuffed payloads and
// model time; the framing, addressing and faults are VirtualUnit's.

#include <cstdint>
#include <optional>
#include <span>

#include "codec/command_code.h"
#include "sim/camera_ports.h"
#include "sim/camera_settings.h"
#include "sim/drive_faults.h"
#include "sim/motion_model.h"
#include "sim/preset_store.h"
#include "sim/reply_builder.h"
#include "sim/setup_settings.h"
#include "sim/tour_runner.h"
#include "sim/tour_store.h"
#include "sim/unit_config.h"

namespace kvx::sim {

struct ModelReply {
    Bytes payload;
    // The unit answers after this long and hears nothing meanwhile.
    int delayMs = 0;
};

class UnitModel {
public:
    UnitModel(const UnitConfig& config, double startMs);

    std::uint8_t Address() const { return address_; }

    // Moves the model on to nowMs: motion, tour steps, the communication time-out.
    void AdvanceTo(double nowMs);
    // Acts on one request at nowMs (after AdvanceTo); none for a request the
    // unit does not know or that is too short for its code.
    std::optional<ModelReply> Handle(std::span<const std::uint8_t> payload, double nowMs);

    // A status reply as a poll would get it, with no effect on the unit: what a
    // late answer to an earlier poll looks like.
    Bytes StatusReply() const { return BuildStatusReply(+CommandCode::CmdJogPoll, Snapshot(false)); }

    const MotionModel& Motion() const { return motion_; }
    const PresetStore& Presets() const { return presets_; }
    const TourStore& Tours() const { return tours_; }
    const TourRunner& Runner() const { return runner_; }
    const CameraSettings& Camera() const { return camera_; }
    const SetupSettings& Setup() const { return setup_; }

private:
    std::optional<Bytes> HandleMotion(std::span<const std::uint8_t> p);
    std::optional<Bytes> HandlePreset(std::span<const std::uint8_t> p);
    std::optional<Bytes> HandleCentre(std::span<const std::uint8_t> p);
    std::optional<Bytes> HandleAlignment(std::span<const std::uint8_t> p);
    Bytes Poll(std::span<const std::uint8_t> p);
    StatusSnapshot Snapshot(bool destination) const;
    void GotoPreset(int number);
    void OperatorTakesOver();
    void ApplySettings();
    bool HasCamera(int camera) const { return camera == 0 || config_.cameraConfig != 1; }
    std::int32_t Reported(int axis, double ownFrame) const;
    double OwnFrame(int axis, std::int32_t reported) const;
    std::array<std::int32_t, 2> ResolverReadings() const;
    double JogDeadline() const;

    UnitConfig config_;
    std::uint8_t address_;
    double time_;
    double lastFrameAt_;
    MotionModel motion_;
    DriveFaults drive_;
    PresetStore presets_;
    TourStore tours_;
    TourRunner runner_;
    SetupSettings setup_;
    CameraSettings camera_;
    CameraPorts ports_;
};

}  // namespace kvx::sim
