#pragma once
// The live status display: decodes every status reply into the shared status and
// keeps the position, destination and lens displays, the gauge, the indicators and
// the camera text current.

#include <QObject>

#include <array>
#include <functional>

#include "status/live_status.h"
#include "status/status_decode.h"

class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace kvx {

class AngularGauge;
class IndicatorLamp;
class LedDisplay;
class Link;

class StatusDisplay : public QObject {
    Q_OBJECT
public:
    // panel: the column beside the tabs; jogPage, cameraPage: the "Jog" and "Camera"
    // pages, which other features fill too (their layout is used when they have one).
    StatusDisplay(Link& link, SharedState& shared, QVBoxLayout* panel, QWidget* jogPage, QWidget* cameraPage,
                  QObject* parent = nullptr);
    ~StatusDisplay() override;

    // For the status reply codes 0x31..0x36 and 0x3A.
    void DecodeStatusReply();
    // After every good reply, whatever its code, in this order.
    void UpdateGauge();
    void UpdateIndicators();
    // The connection sequence calls this for a one-camera controller.
    void ApplyOneCameraLayout();

    float PanBandExtent() const { return panBandExtent_; }
    float TiltBandExtent() const { return tiltBandExtent_; }

    // Label2(0), Label2(1): "Pan" / "Tilt", the connection sequence's progress lines.
    QLabel* Label2(int index) const { return label2_.at(std::size_t(index)); }
    AngularGauge* PanGauge() const { return panGauge_; }

    // ---- what other features plug in (all do nothing until set)
    // Whether camera i's received text is shown in hexadecimal (HexOp1(i)).
    std::function<bool(int camera)> HexOp1Selected = [](int) { return false; };
    // SetSLBut(0) and SetSLBut(1) follow the pan-unlimited bit.
    std::function<void(bool enabled)> SetSLButEnabled = [](bool) {};
    // The move monitor: its record step runs for every destination reply (it records
    // only while it is on), before the new last destination is handed over.
    std::function<void()> MoveRecordStep = [] {};
    std::function<void(float pan, float tilt)> SetLastPosition = [](float, float) {};
    std::function<void(float pan, float tilt)> SetLastDestination = [](float, float) {};
    // The "Move To" page's destination entry, resynchronised to the position.
    std::function<void(float pan, float tilt)> ShowEntryDestination = [](float, float) {};
    // Runs at the end of UpdateIndicators, once LimitFaultFlag is current.
    std::function<void()> TourEndCheck = [] {};

private:
    void BuildPanel(QVBoxLayout* panel);
    QWidget* BuildPositionGrid(QWidget* parent);
    QWidget* BuildIndicatorGrid(QWidget* parent);
    QWidget* BuildLensGrid(QWidget* parent);
    void BuildJogLabels(QWidget* jogPage);
    void BuildCameraText(QWidget* cameraPage);
    void ShowDestination();

    Link& link_;
    SharedState& shared_;
    float panBandExtent_ = 0;
    float tiltBandExtent_ = 0;

    LedDisplay* panPosLed_ = nullptr;
    LedDisplay* tiltPosLed_ = nullptr;
    LedDisplay* pDesLed_ = nullptr;
    LedDisplay* tDesLed_ = nullptr;
    std::array<LedDisplay*, 4> lensLeds_{};    // Z1LED, F1LED, Z2LED, F2LED
    std::array<QLabel*, 4> lensLabels_{};      // Zoom1Label, Focus1Label, Zoom2Label, Focus2Label
    std::array<QLabel*, 2> lensCaptions2_{};   // captions of Zoom2Label, Focus2Label
    std::array<QLabel*, 2> label2_{};
    QLabel* cam2Caption_ = nullptr;            // Label1(9)
    QLabel* controller_ = nullptr;             // Label1(16)
    std::array<QLabel*, 2> rxLabels_{};        // RXLabel(0), RXLabel(1)
    QGroupBox* rxGroup2_ = nullptr;
    AngularGauge* panGauge_ = nullptr;
    std::array<IndicatorLamp*, kIndicatorCount> lamps_{};
};

}  // namespace kvx
