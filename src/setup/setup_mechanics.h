#pragma once
// The resolver centre and the homing cycle on the "Setup" page: "Get Center
// Pos" (0x90) and "Set Center Pos" (0x91) with the pan and tilt centre readings,
// and "Homing Cycle" (0x9E) with the index readings it finds.

#include <QObject>

#include "setup/procedure_runner.h"

#include <QCoroTask>

#include <span>

#include "link/link.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace kvx {

struct FeatureContext;
class Messages;

class SetupMechanics : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutAfterHomingMs = 250;

    SetupMechanics(FeatureContext& ctx, ProcedureRunner& procedures, QObject* parent = nullptr);

    void DecodeCenterReply(std::span<const std::uint8_t> reply);
    void DecodeHomingReply(std::span<const std::uint8_t> reply);
    // The EncHomeBut click: checklist, then the homing cycle.
    QCoro::Task<> HomingCycle();

private:
    void Build(QWidget* section);
    void ApplyOneCameraLayout();

    Link& link_;
    Messages& messages_;
    ProcedureRunner& procedures_;
    ProcedureRunner::View homingView_;
    QWidget* window_;
    QPushButton* setCenBut_ = nullptr;
    QPushButton* encHomeBut_ = nullptr;
    QGroupBox* homingBox_ = nullptr;
    QLabel* panCentre_ = nullptr;   // Label1(18)
    QLabel* tiltCentre_ = nullptr;  // Label1(19)
    QLabel* pIndex_ = nullptr;
    QLabel* tIndex_ = nullptr;
    bool homing_ = false;
    bool homingAnswered_ = false;
    Link::RouteToken route_;
};

}  // namespace kvx
