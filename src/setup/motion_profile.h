#pragma once
// The move profile (start/stop speed, move-to ramp, accel/decel rate) and the
// two sets of automatic move maximum speeds, per axis, on the "Setup" page:
// requests 0x92 and 0x9C, and the ramps the unit may report on its own (0x86).

#include <QObject>

#include <QCoroTask>

#include <span>

#include "link/link.h"
#include "setup/setup_controls.h"
#include "wire/setup_wire.h"

namespace kvx {

struct FeatureContext;

class MotionProfile : public QObject {
    Q_OBJECT
public:
    explicit MotionProfile(FeatureContext& ctx, QObject* parent = nullptr);

    void DecodeRatesReply(std::span<const std::uint8_t> reply);
    void DecodeAutoMaxSpeedReply(std::span<const std::uint8_t> reply);
    void DecodeRampReply(std::span<const std::uint8_t> reply);

private:
    // A row of the page: its caption and the pan and tilt bars.
    struct Row {
        setup::ValueBar pan;
        setup::ValueBar tilt;
        void Show(setup::AxisPair values) const;
        setup::AxisPair Values() const;
    };
    void Build(QWidget* section);
    QCoro::Task<> Send(std::vector<std::uint8_t> payload);

    Link& link_;
    Row safe_;
    Row ramp_;
    Row decel_;
    Row top_;   // current auto max speed
    Row iTop_;  // initial (power-up) auto max speed
    Link::RouteToken route_;
};

}  // namespace kvx
