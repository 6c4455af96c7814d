#pragma once
// The "Jog" page's pads: JogBox drives pan and tilt together or one alone (the
// right button picks the combination, Label3 names it), the four lens pads drive
// zoom and focus of both cameras, and the two low-speed boxes halve nothing here
// but set their poll bits. Nothing is sent from here: the next poll carries the
// jog state, so a change reaches the unit within one tick.

#include <QObject>
#include <QPointer>

#include <array>

class QCheckBox;
class QGridLayout;
class QLabel;

namespace kvx {

struct FeatureContext;
struct JogState;
class LensPadWidget;
class PanTiltPad;

class JogPads : public QObject {
    Q_OBJECT
public:
    explicit JogPads(FeatureContext& ctx, QObject* parent = nullptr);
    // The pads write the jog state, which goes with the features: they go first.
    ~JogPads() override;

    // For the tab-change handler: the "Jog" page is now the one selected. Enables
    // the pan/tilt pad in pan-and-tilt mode with both speeds 0.
    void EnterJog();
    // The "Jog" page is being left: the pan/tilt pad stops and is disabled; the
    // lens pads keep their bytes (they work wherever they are shown).
    void LeaveJog();
    // Stop (StopBut, Escape): every pad's speeds to zero, held or not, until its next press.
    void HaltAll();

private:
    void BuildLensPads(QWidget* parent, QGridLayout* grid);
    void ApplyOneCameraLayout();

    JogState& jog_;
    QPointer<PanTiltPad> jogBox_;
    QLabel* label3_ = nullptr;
    std::array<QPointer<LensPadWidget>, 4> lensPads_{};
    std::array<QLabel*, 3> camera2Captions_{};  // "Cam 2", and its "Zoom", "Focus"
    QCheckBox* panSlo_ = nullptr;
    QCheckBox* tiltSlo_ = nullptr;
};

}  // namespace kvx
