#pragma once
// Values that several features read, owned by the main window and handed over by
// reference: the decoded status, the angle offsets and the settings guard.

#include <array>
#include <cstdint>

namespace kvx {

struct LiveStatus {
    std::uint8_t PanStatus = 0;
    std::uint8_t TiltStatus = 0;
    std::uint8_t MoveStatus = 0;
    // 0 = two cameras ("KVX-400"), 1 = one camera ("KVX-100"), 2 or 3 = unknown.
    std::uint8_t CameraConfig = 0;
    float CurrentPan = 0;
    float CurrentTilt = 0;
    float PanDestination = 0;
    float TiltDestination = 0;
    bool PanUnlimited = false;
    // Set at load and after offset changes: the next status reply makes the
    // destination entry equal to the unit's position.
    bool ResyncDestinations = true;
    bool LimitFaultFlag = false;
};

struct SharedState {
    LiveStatus status;
    float PanOffset = 0;
    float TiltOffset = 0;
    // Soft limits in degrees as the unit last reported them, and the override that
    // every poll carries while it is on.
    float SoftLimitCW = 0;
    float SoftLimitCCW = 0;
    float SoftLimitUp = 0;
    float SoftLimitDown = 0;
    bool SoftLimitOverride = false;
    // Whether camera i's received bytes are shown in hexadecimal.
    std::array<bool, 2> CameraHex{};
    // False until the connection has read the settings: the settings controls then
    // send their changes; decoders clear it while they set those controls.
    bool SettingsLive = false;
    // How long the homing cycle and the encoder alignment may take before the
    // program stops waiting for their answer (the --procedure-timeout setting).
    static constexpr int kDefaultProcedureBoundMs = 120000;
    int ProcedureBoundMs = kDefaultProcedureBoundMs;
};

}  // namespace kvx
