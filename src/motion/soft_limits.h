#pragma once
// The soft limits: SetSLBut(0..3) on the "Jog" page make the unit take its present
// position as a limit, Label13(0..3) show the limits the unit reports, and the
// gauge beside the tabs shows them as pointers and bands. Command2 "SL Override"
// beside the tabs lets the operator jog past them: while it is on, every poll
// carries bit 2 of the control byte.
//
// For other features: QuerySoftLimit(i) (the connection and offset sequences).
// The values themselves are SharedState's SoftLimitCW .. SoftLimitDown.

#include <QObject>

#include <QCoroTask>

#include <array>
#include <cstdint>
#include <span>

#include "link/link.h"
#include "status/offsets_dependent.h"

class QLabel;
class QPushButton;
class QWidget;

namespace kvx {

struct FeatureContext;
struct SharedState;
class AngularGauge;

class SoftLimits : public QObject, public OffsetsDependent {
    Q_OBJECT
public:
    explicit SoftLimits(FeatureContext& ctx, QObject* parent = nullptr);
    ~SoftLimits() override;

    // Sends the query of limit i (0 CW, 1 CCW, 2 Up, 3 Down) in the next slot; the
    // reply is decoded when it comes. True once the frame is out.
    QCoro::Task<> QuerySoftLimit(int index);
    // The four queries, CW, CCW, Up, Down, each awaiting its reply or deadline.
    QCoro::Task<> ReadAfterOffsetsChange() override;
    // Reply code 0x81.
    void DecodeSoftLimitReply(std::span<const std::uint8_t> reply);

    void SetSLButClick(int index);
    void Command2Click();

private:
    void BuildLimits(QWidget* section);
    void BuildOverride(QWidget* section);
    void KeepPointersConsistent();

    Link& link_;
    SharedState& shared_;
    AngularGauge* gauge_ = nullptr;
    double panPointerSize_ = 1.0;
    std::array<QPushButton*, 4> setSLBut_{};
    std::array<QLabel*, 4> label13_{};
    Link::RouteToken route_;
};

}  // namespace kvx
