/*
 * Keeps the camera, lens, video and display settings as packed bytes. Handle checks a request's
 * length, stores the values unless the query flag is set, and builds the answer from the stored
 * bytes, so a set and a query report alike. The legacy video form and the tour actions edit the
 * same video mode byte, each through masks that spare the bits it does not own.
 */
#include "sim/camera_settings.h"

#include "codec/command_code.h"

namespace kvx::sim {

namespace {
bool IsQuery(std::uint8_t b) { return (b & QueryFlag) != 0; }
constexpr std::uint8_t kStoreBit = 0x40;
constexpr std::uint8_t kBlankBoth = 0x30;
}  // namespace

// Zoom and focus of one camera share a flags byte: even lenses use the upper pair of bits, odd
// ones the lower. The default 0x48 enables both and reverses neither.
bool CameraSettings::LensEnabled(int lens) const {
    return (LensFlags(lens) & ((lens % 2) == 0 ? 0x40 : 0x08)) != 0;
}

bool CameraSettings::LensReversed(int lens) const {
    return (LensFlags(lens) & ((lens % 2) == 0 ? 0x20 : 0x04)) != 0;
}

std::uint8_t CameraSettings::LegacyVideo() const {
    // The older form sees only which camera is online and the power.
    std::uint8_t b = power_ & 0x0C;
    // Routings 2 to 5 involve both cameras, so they report 0x03. The default mode 0x01 with power
    // 0x0C gives 0x0D: camera 1, both powered.
    const int routing = videoMode_ & 0x07;
    if ((videoMode_ & kBlankBoth) == kBlankBoth) return b;
    if (routing <= 1) return b | 0x01;
    if (routing >= 6) return b | 0x02;
    return b | 0x03;
}

void CameraSettings::ApplyLegacy(std::uint8_t b) {
    // The older form knows no overlay: it routes one camera to both outputs.
    switch (b & 0x03) {
    case 0x01:
        videoMode_ = videoMode_ & 0x08;
        break;
    case 0x02:
        videoMode_ = static_cast<std::uint8_t>((videoMode_ & 0x08) | 0x06);
        break;
    case 0x00:
        // Only the blanking bits are added, so the routing survives underneath.
        videoMode_ |= kBlankBoth;
        break;
    default:  // both selected has no meaning; the routing stays
        break;
    }
    power_ = b & 0x0C;
}

void CameraSettings::SelectCamera(int camera) {
    // Bit 0 of the routing is kept as the display bit: mode 0x01 becomes 0x07 for camera 2 and
    // 0x01 again for camera 1.
    const std::uint8_t keep = videoMode_ & 0x39;  // OSD, PAL, blanking
    if (camera == 1) videoMode_ = keep;
    if (camera == 2) videoMode_ = static_cast<std::uint8_t>(keep | 0x06);
}

void CameraSettings::SetBlanked(bool blanked) {
    // A repeated blank must not save again: it would record the blanked state, and unblanking
    // would then restore that.
    if (blanked == blanked_) return;
    blanked_ = blanked;
    if (blanked) {
        blankSaved_ = videoMode_ & kBlankBoth;
        videoMode_ |= kBlankBoth;
    } else {
        videoMode_ = static_cast<std::uint8_t>((videoMode_ & ~kBlankBoth) | blankSaved_);
    }
}

std::optional<Bytes> CameraSettings::Handle(std::span<const std::uint8_t> p) {
    using C = CommandCode;
    // The code byte is read before any length test, so the payload must not be empty.
    const std::uint8_t code = p[0];
    switch (static_cast<C>(code)) {
    case C::CmdCameraComm:
        if (p.size() < 3) return std::nullopt;
        if (!IsQuery(p[1])) comm_ = {static_cast<std::uint8_t>(p[1] & 0x7F), static_cast<std::uint8_t>(p[2] & 0x7F)};
        return Bytes{code, comm_[0], comm_[1]};
    case C::CmdLensConfig: {
        if (p.size() < 7) return std::nullopt;
        // The query carries the host's values in bytes 2..6; only the set form stores them.
        if (!IsQuery(p[1])) {
            std::copy(p.begin() + 1, p.begin() + 7, lens_.begin());
            // Bytes 0 and 3 are the two cameras' flags; bit 7 is dropped so that it does not show
            // up in the answer.
            lens_[0] &= 0x7F;
            lens_[3] &= 0x7F;
        }
        Bytes out{code};
        out.insert(out.end(), lens_.begin(), lens_.end());
        return out;
    }
    case C::CmdCameraTimeout:
        if (p.size() < 3) return std::nullopt;
        if (!IsQuery(p[1])) timeout_ = {p[1], p[2]};
        return Bytes{code, timeout_[0], timeout_[1]};
    case C::CmdLegacyVideo:
        if (p.size() < 2) return std::nullopt;
        ApplyLegacy(p[1]);
        return Bytes{code, LegacyVideo()};
    case C::CmdVideoConfig:
        if (p.size() < 3) return std::nullopt;
        if (!IsQuery(p[1])) {
            videoMode_ = p[1] & 0x3F;
            power_ = p[2] & 0x0C;
            // The store bit is tested on the request because the mask above has removed it: 0x46
            // stores mode 0x06 and also makes it the power-up default.
            if (p[1] & kStoreBit) {
                powerUpVideo_[0] = videoMode_;
                powerUpVideo_[1] = power_;
            }
        }
        return Bytes{code, videoMode_, power_};
    case C::CmdAuxOutputs:
        if (p.size() < 2) return std::nullopt;
        aux_ = p[1] & 0x0F;
        return Bytes{code, aux_};
    case C::CmdAngleDisplay:
        if (p.size() < 2) return std::nullopt;
        if (!IsQuery(p[1])) {
            angleDisplay_ = p[1] & 0x3F;
            if (p[1] & kStoreBit) powerUpAngle_ = angleDisplay_;
        }
        return Bytes{code, angleDisplay_};
    case C::CmdNameDisplay:
        if (p.size() < 2) return std::nullopt;
        if (!IsQuery(p[1])) {
            nameDisplay_ = p[1] & 0x1F;
            if (p[1] & kStoreBit) powerUpName_ = nameDisplay_;
        }
        return Bytes{code, nameDisplay_};
    case C::CmdNameText:
        if (p.size() < 13) return std::nullopt;
        std::copy(p.begin() + 1, p.begin() + 13, name_.begin());
        return Bytes{code};
    default:
        return std::nullopt;
    }
}

}  // namespace kvx::sim
