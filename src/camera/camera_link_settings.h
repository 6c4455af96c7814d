#pragma once
// The cameras' serial ports on the "Camera" page: baud rate, character format
// and level of each port (BaudLabel1/2, FormLabel1/2, LevelLabel1/2 step on a
// click; SetCamBut sends both settings bytes), the camera response time-outs
// (CamTOSpin(i), SetCamTOBut), the queries behind the start-up steps GetCamBut
// and GetCamTOBut, the one-camera note Label9 and the help button SerHelpBut.

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <array>
#include <cstdint>
#include <span>

#include "wire/camera_codec.h"
#include "link/link.h"

class QLabel;
class QToolButton;

namespace kvx {

struct FeatureContext;
class SpinButton;

class CameraLinkSettings : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kHelpFile = "Camera Help.RTF";
    static constexpr const char* kHelpTitle = "Camera Control And Configuration";

    explicit CameraLinkSettings(FeatureContext& ctx, QObject* parent = nullptr);

    QCoro::Task<> GetCamButClick();
    QCoro::Task<> GetCamTOButClick();

signals:
    // SerHelpBut: the help window is to show `path` under `title`. The help
    // viewer belongs to the auxiliary windows; the composition root connects it.
    void helpRequested(const QString& path, const QString& title);

private:
    void Build(QWidget* section);
    void ShowPort(int camera);
    void SpinTimeout(int camera, bool up);
    void DecodeCameraCommReply(std::span<const std::uint8_t> reply);
    void DecodeCameraTimeoutReply(std::span<const std::uint8_t> reply);
    void ApplyOneCameraLayout();

    Link& link_;
    // CamComm1/2 with CamBaudIndex1/2 and CamFormatIndex1/2.
    std::array<CamPort, 2> ports_{};
    std::array<std::uint8_t, 2> CamTimeout_{};

    std::array<QToolButton*, 2> baudLabel_{};
    std::array<QToolButton*, 2> formLabel_{};
    std::array<QToolButton*, 2> levelLabel_{};
    std::array<QLabel*, 2> camTOLabel_{};
    std::array<SpinButton*, 2> camTOSpin_{};
    QLabel* label9_ = nullptr;
    Link::RouteToken route_;
};

}  // namespace kvx
