#pragma once
// Everything that makes one simulated unit differ from another.

#include <cstdint>

#include "sim/fault_injector.h"
#include "sim/motion_model.h"

namespace kvx::sim {

struct UnitConfig {
    std::uint8_t address = 1;
    // PanStatus bits 0-1: 0 two cameras, 1 one camera, 2 and 3 a model the host does not know.
    std::uint8_t cameraConfig = 0;
    bool panUnlimited = false;
    // Demo presets 1..3 and 31 and a tour 1 over them; otherwise all empty.
    bool demoContent = true;
    // This tour (0..2) starts full (TourStore::kMaxEntries entries); -1 = none.
    int fullTour = -1;
    // How long the encoder alignment and the homing cycle keep the unit busy.
    int alignDelayMs = 3000;
    // Which index points the homing cycle finds: bit 0 pan, bit 1 tilt.
    std::uint8_t homingIndex = 0x03;
    // How long clearing the preset table keeps the unit busy.
    int clearDelayMs = 3000;
    MotionConfig motion;
    FaultConfig faults;
};

}  // namespace kvx::sim
