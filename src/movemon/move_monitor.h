#pragma once
// The "Move Mon" page: while the monitor is on, every destination reply logs the
// move before it (its destination, the last position reported before the new
// move began, and their difference) with the count, maxima and averages.
//
// It listens to the status display: the last position from every position reply,
// and for every destination reply first the record step, then the new destination.

#include <QObject>

#include "movemon/move_record.h"

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace kvx {

struct FeatureContext;

class MoveMonitor : public QObject {
    Q_OBJECT
public:
    // section: an empty widget the page's controls are built in.
    explicit MoveMonitor(QWidget* section, QObject* parent = nullptr);
    // As a feature: the page in Section::MoveMonitor, fed by the status display.
    explicit MoveMonitor(FeatureContext& ctx, QObject* parent = nullptr);

    void MoveMonButClick();
    void MoveClearButClick();
    const MoveMonitorState& State() const { return state_; }

public slots:
    void OnPositionDecoded(float pan, float tilt);
    void OnDestinationDecoded(float pan, float tilt);

private:
    void Build(QWidget* section);
    void MoveRecordStep();

    MoveMonitorState state_;
    QPushButton* moveMonBut_ = nullptr;
    QPushButton* moveClearBut_ = nullptr;
    QListWidget* moveList_ = nullptr;
    QLabel* moveCountLabel_ = nullptr;
    QLabel* label6_ = nullptr;      // maximum pan deviation
    QLabel* label1_22_ = nullptr;   // maximum tilt deviation
    QLabel* label1_24_ = nullptr;   // average pan deviation
    QLabel* label1_25_ = nullptr;   // average tilt deviation
};

}  // namespace kvx
