#pragma once
// The motors' minimum and maximum step rates, per axis, under "Motor Setup" on
// the "Factory" page: requests 0xA1 (pan) and 0xA2 (tilt), and the maximum
// speeds the unit may report on its own (0x98, 0x99). A minimum is kept below
// the maximum of its axis.

#include <QObject>

#include <QCoroTask>

#include <span>

#include "link/link.h"
#include "setup/setup_controls.h"

namespace kvx {

namespace setup {
class FactoryPage;
}

struct FeatureContext;

class StepRates : public QObject {
    Q_OBJECT
public:
    explicit StepRates(FeatureContext& ctx, QObject* parent = nullptr);

    void DecodePanStepRatesReply(std::span<const std::uint8_t> reply);
    void DecodeTiltStepRatesReply(std::span<const std::uint8_t> reply);
    void DecodeMaxSpeedReply(std::span<const std::uint8_t> reply);

private:
    struct Axis {
        setup::ValueBar min;
        setup::ValueBar max;
    };
    void Build(QWidget* group);
    void KeepMinimumBelowMaximum(Axis& axis);
    void DecodeStepRates(Axis& axis, std::span<const std::uint8_t> reply);
    QCoro::Task<> Send(std::vector<std::uint8_t> payload);

    Link& link_;
    setup::FactoryPage& page_;
    Axis pan_;
    Axis tilt_;
    Link::RouteToken route_;
};

}  // namespace kvx
