#pragma once
// The "Lens Configuration" frame (LensFrame) of the "Camera" page: per camera
// which lens drives run, reversed or with inverted position (Lens1Check(k),
// Lens2Check(k) edit bit k of the camera's flag byte), and each drive's minimum
// speed (ZoomMinSpin(i), FocusMinSpin(i)). Nothing goes out until SetLensBut;
// GetLensBut reads them back and is the first camera step of the start-up.

#include <QObject>

#include <QCoroTask>

#include <array>
#include <cstdint>
#include <span>

#include "wire/camera_codec.h"
#include "link/link.h"

class QCheckBox;
class QLabel;

namespace kvx {

struct FeatureContext;
struct SharedState;
class SpinButton;

class LensConfiguration : public QObject {
    Q_OBJECT
public:
    explicit LensConfiguration(FeatureContext& ctx, QObject* parent = nullptr);

    QCoro::Task<> GetLensButClick();
    void DecodeLensConfigReply(std::span<const std::uint8_t> reply);

private:
    void Build(QWidget* section);
    void LensCheckToggled(int camera, int bit, bool checked);
    void Spin(std::array<std::uint8_t, 2>& speeds, std::array<QLabel*, 2>& labels, int camera, bool up);
    void ShowSpeeds();
    void ApplyOneCameraLayout();

    Link& link_;
    SharedState& shared_;
    LensConfig config_;  // LensConfig1/2, ZoomMinSpeed, FocusMinSpeed

    // [camera][bit], bits 1..6 (index 0 unused).
    std::array<std::array<QCheckBox*, 7>, 2> lensCheck_{};
    std::array<QLabel*, 2> columnHeading_{};  // Label2(47), Label2(48)
    std::array<QLabel*, 2> speedCaption_{};   // the camera of each row of speeds
    std::array<QLabel*, 2> zoomMinLabel_{};
    std::array<QLabel*, 2> focusMinLabel_{};
    std::array<SpinButton*, 2> zoomMinSpin_{};
    std::array<SpinButton*, 2> focusMinSpin_{};
    Link::RouteToken route_;
};

}  // namespace kvx
