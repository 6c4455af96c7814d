#pragma once
// The live status display: decodes every status reply into the shared status and
// keeps the position, destination and lens displays, the gauge, the indicators and
// the camera text current.

#include <QObject>

#include <array>
#include <cstdint>
#include <span>

#include "link/link.h"
#include "status/live_status.h"
#include "wire/status_decode.h"

class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace kvx {

class AngularGauge;
class IndicatorLamp;
class LedDisplay;

class StatusDisplay : public QObject {
    Q_OBJECT
public:
    // Builds into three empty sections: the column beside the tabs, the lens
    // positions of the "Jog" page and the received camera text of the "Camera" page.
    StatusDisplay(Link& link, SharedState& shared, QWidget* panel, QWidget* lensPositions, QWidget* cameraReceived,
                  QObject* parent = nullptr);
    ~StatusDisplay() override;

    // For the status reply codes 0x31..0x36 and 0x3A; `reply` from the code on.
    void DecodeStatusReply(std::span<const std::uint8_t> reply);
    // After every good reply, whatever its code, in this order.
    void UpdateGauge();
    void UpdateIndicators();
    // Hides the second camera's displays and their captions.
    void ApplyOneCameraLayout();

    float PanBandExtent() const { return panBandExtent_; }

    // Label2(0), Label2(1): "Pan" / "Tilt", the connection sequence's progress lines.
    QLabel* Label2(int index) const { return label2_.at(std::size_t(index)); }
    AngularGauge* PanGauge() const { return panGauge_; }

signals:
    // A status reply reported the position, or the destination (the move monitor
    // records each destination before it takes the new one as the last).
    void positionDecoded(float pan, float tilt);
    void destinationDecoded(float pan, float tilt);
    // The destination was made equal to the position (at load and after offset
    // changes); the destination entry follows.
    void destinationsResynced(float pan, float tilt);
    // The pan-unlimited bit changed; the pan soft-limit buttons follow it.
    void panUnlimitedChanged(bool unlimited);
    // The end of every indicator update, once LimitFaultFlag is current.
    void indicatorsUpdated();

private:
    void BuildPanel(QWidget* panel);
    QWidget* BuildPositionGrid(QWidget* parent);
    QWidget* BuildIndicatorGrid(QWidget* parent);
    QWidget* BuildLensColumn(QWidget* parent, int camera);
    void BuildJogLabels(QWidget* section);
    void BuildCameraText(QWidget* section);
    void ShowDestination();

    Link& link_;
    SharedState& shared_;
    float panBandExtent_ = 0;
    float tiltBandExtent_ = 0;

    // Lit while status replies come; dimmed after a lost link until the next one.
    void SetLive(bool live);
    bool live_ = true;
    LedDisplay* panPosLed_ = nullptr;
    LedDisplay* tiltPosLed_ = nullptr;
    LedDisplay* pDesLed_ = nullptr;
    LedDisplay* tDesLed_ = nullptr;
    std::array<LedDisplay*, 4> lensLeds_{};    // Z1LED, F1LED, Z2LED, F2LED
    std::array<QLabel*, 4> lensLabels_{};      // Zoom1Label, Focus1Label, Zoom2Label, Focus2Label
    std::array<QLabel*, 2> lensCaptions2_{};   // captions of Zoom2Label, Focus2Label
    std::array<QLabel*, 2> ledCaptions2_{};    // "Zoom", "Focus" under Z2LED, F2LED
    std::array<QLabel*, 2> label2_{};
    QLabel* cam2Caption_ = nullptr;            // Label1(9)
    QLabel* controller_ = nullptr;             // Label1(16)
    // The values the captions show, so an unchanged one is not made again.
    std::array<int, 4> shownLens_{-1, -1, -1, -1};
    int shownConfig_ = 0;  // Label1(16) starts with the caption of model 0
    std::array<QLabel*, 2> rxLabels_{};        // RXLabel(0), RXLabel(1)
    QGroupBox* rxGroup2_ = nullptr;
    AngularGauge* panGauge_ = nullptr;
    std::array<IndicatorLamp*, kIndicatorCount> lamps_{};
    Link::RouteToken route_;
};

}  // namespace kvx
