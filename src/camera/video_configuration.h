#pragma once
// Video routing, blanking, PAL/NTSC and camera power on the "Video" page
// (VidConfigFrame, CmdVideoConfig), the older single-byte form of it
// (LegVidConfigFrame, CmdLegacyVideo), the one-camera controls under the
// legacy frame, and the cameras' power and auxiliary outputs in the "Camera
// Config" frame of the "Camera" page (CamPwrCheck(i), AuxCheck(k)). Every
// check box and option sends from its change handler while SettingsLive is
// set; the decoders clear it while they set the same controls.

#include <QObject>

#include <QCoroTask>

#include <array>
#include <cstdint>
#include <span>

#include "link/link.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kvx {

struct FeatureContext;
struct SharedState;

class VideoConfiguration : public QObject {
    Q_OBJECT
public:
    explicit VideoConfiguration(FeatureContext& ctx, QObject* parent = nullptr);

    QCoro::Task<> QueryVideoConfig();
    void DecodeVideoConfigReply(std::span<const std::uint8_t> reply);
    void DecodeLegacyVideoReply(std::span<const std::uint8_t> reply);
    void DecodeAuxReply(std::span<const std::uint8_t> reply);

private:
    QGroupBox* BuildVideoConfigFrame(QWidget* parent);
    QGroupBox* BuildLegacyFrame(QWidget* parent);
    QWidget* BuildOneCameraControls(QWidget* parent);
    void BuildCameraPageChecks(QWidget* section);
    void SendVideoConfig();
    void SendOneCamera(bool store);
    void LegacyOptionChosen(int option);
    void ApplyOneCameraLayout();
    // Runs `set` with SettingsLive cleared, then sets it.
    template <class F>
    void Quietly(F&& set);

    Link& link_;
    SharedState& shared_;
    std::uint8_t VideoModeByte_ = 0;
    std::uint8_t CameraPowerByte_ = 0;
    std::uint8_t LegacyVideoByte_ = 0;

    QGroupBox* vidConfigFrame_ = nullptr;
    std::array<QRadioButton*, 8> vidOption_{};
    std::array<QCheckBox*, 2> blankCheck_{};
    QCheckBox* palCheck_ = nullptr;
    std::array<QRadioButton*, 4> lVidOption_{};
    std::array<QCheckBox*, 2> lCamPwrCheck_{};
    QCheckBox* osdOnCheck_ = nullptr;
    QCheckBox* palCheck2_ = nullptr;
    QPushButton* getVidBut2_ = nullptr;
    QPushButton* initVModeBut_ = nullptr;
    std::array<QCheckBox*, 2> camPwrCheck_{};
    std::array<QCheckBox*, 4> auxCheck_{};
    QLabel* camera2RowLabel_ = nullptr;  // Label2(56)
    Link::RouteToken route_;
};

}  // namespace kvx
