#pragma once
// StopBut beside the tabs: stops an automated move or tour. The stop request
// rides once on the next poll; the tours listen to stopPressed() to end their
// running state.

#include <QObject>

namespace kvx {

struct FeatureContext;
class Link;

class StopButton : public QObject {
    Q_OBJECT
public:
    explicit StopButton(FeatureContext& ctx, QObject* parent = nullptr);

signals:
    void stopPressed();

private:
    Link& link_;
};

}  // namespace kvx
