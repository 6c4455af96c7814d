#pragma once
// Command2 "SL Override" beside the tabs: while the override is on, every poll
// carries bit 2 of the control byte and the unit ignores its soft-limit stops
// (to jog past them when setting new limits). Each click toggles it.

#include <QObject>

namespace kvx {

struct FeatureContext;
struct SharedState;
class Link;

class SoftLimitOverride : public QObject {
    Q_OBJECT
public:
    explicit SoftLimitOverride(FeatureContext& ctx, QObject* parent = nullptr);
    void Command2Click();

private:
    Link& link_;
    SharedState& shared_;
};

}  // namespace kvx
