#pragma once
// The "Move To" page's positioning moves: absolute (each axis optionally held
// where it is), absolute with the four lens positions, relative, to the physical
// centre and to home (preset 31). Each click sends one frame in the next poll
// slot and does not wait for the reply; the status display decodes it.
//
// The destination entry is two digit spinners bounded by the soft limits (pan
// unbounded while the unit reports pan unlimited); it follows the unit's
// position whenever the destinations are resynchronised.

#include <QObject>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QGridLayout;

namespace kvx {

struct FeatureContext;
struct SharedState;
class DigitSpinner;
class Link;

class Moves : public QObject {
    Q_OBJECT
public:
    explicit Moves(FeatureContext& ctx, QObject* parent = nullptr);

    void AbsoButClick();
    void AbsoZFButClick();
    void DeltaButClick();
    void CenterButClick();
    void HomeButClick();

    DigitSpinner* PanDestination() const { return panDes_; }
    DigitSpinner* TiltDestination() const { return tiltDes_; }

private:
    QWidget* BuildManualMovement(QWidget* parent);
    QWidget* BuildZoomFocus(QWidget* parent);
    bool HoldPan() const;
    bool HoldTilt() const;
    std::array<std::uint8_t, 4> LensPositions() const;
    void ApplyOneCameraLayout();

    Link& link_;
    SharedState& shared_;
    DigitSpinner* panDes_ = nullptr;
    DigitSpinner* tiltDes_ = nullptr;
    QCheckBox* holdPan_ = nullptr;
    QCheckBox* holdTilt_ = nullptr;
    std::array<QScrollBar*, 4> zfScroll_{};
    std::array<QLabel*, 4> zfLabel_{};
    std::array<QLabel*, 4> zfCaption_{};  // Label2(35), Label2(36), Label2(46), Label2(55)
};

}  // namespace kvx
