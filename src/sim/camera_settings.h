#pragma once
// Camera ports, lens drives, video routing, auxiliary outputs and the
// on-screen display, stored as the set requests give them and reported by
// their query forms. Tours switch and blank the video through this store.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sim/reply_builder.h"

namespace kvx::sim {

class CameraSettings {
public:
    // Requests 0x60, 0x61, 0x63..0x66, 0x70, 0x71, 0x75; none for another
    // code or a request too short.
    std::optional<Bytes> Handle(std::span<const std::uint8_t> payload);

    // camera 0 or 1
    bool PortEnabled(int camera) const { return (comm_[static_cast<std::size_t>(camera)] & 0x07) != 0; }
    bool Powered(int camera) const { return (power_ & (camera == 0 ? 0x04 : 0x08)) != 0; }
    std::uint8_t TimeoutSteps(int camera) const { return timeout_[static_cast<std::size_t>(camera)]; }
    // lens 0 zoom 1, 1 focus 1, 2 zoom 2, 3 focus 2
    bool LensEnabled(int lens) const;
    bool LensReversed(int lens) const;
    // The on-screen site name (12 characters) and the settings stored as the power-up defaults.
    const std::array<std::uint8_t, 12>& SiteName() const { return name_; }
    std::uint8_t PowerUpVideoMode() const { return powerUpVideo_[0]; }
    std::uint8_t PowerUpCameraPower() const { return powerUpVideo_[1]; }
    std::uint8_t PowerUpAngleDisplay() const { return powerUpAngle_; }
    std::uint8_t PowerUpNameDisplay() const { return powerUpName_; }
    std::uint8_t LegacyVideo() const;

    // Tour actions: 1 puts camera 1 online, 2 camera 2; 0 keeps the current one.
    void SelectCamera(int camera);
    void SetBlanked(bool blanked);

private:
    std::uint8_t LensFlags(int lens) const { return lens_[static_cast<std::size_t>(lens < 2 ? 0 : 3)]; }
    void ApplyLegacy(std::uint8_t b);

    std::array<std::uint8_t, 2> comm_{0x01, 0x01};  // 9600 baud, 8/N/1, RS-232
    // Per camera: flags, zoom minimum speed, focus minimum speed.
    std::array<std::uint8_t, 6> lens_{0x48, 10, 10, 0x48, 10, 10};
    std::array<std::uint8_t, 2> timeout_{10, 10};  // 8 ms steps
    std::uint8_t videoMode_ = 0x01;                // camera 1 with the display on Vout 1
    std::uint8_t power_ = 0x0C;
    std::uint8_t powerUpVideo_[2] = {0x01, 0x0C};
    std::uint8_t aux_ = 0;
    std::uint8_t angleDisplay_ = 0x1B;  // on, line 11
    std::uint8_t nameDisplay_ = 0x10;   // on, line 0
    std::uint8_t powerUpAngle_ = 0x1B;
    std::uint8_t powerUpName_ = 0x10;
    std::array<std::uint8_t, 12> name_{'K', 'V', 'X', ' ', 'D', 'E', 'M', 'O', ' ', ' ', ' ', ' '};
    std::uint8_t blankSaved_ = 0;
    bool blanked_ = false;
};

}  // namespace kvx::sim
