#pragma once
// Feeds the capture history from the link: every TX line, every RX line with the
// link's verdict on it, and every reply time-out.

#include <QObject>
#include <QtGlobal>

#include <functional>

#include "analyzer/frame_history.h"

namespace kvx {

class Link;

class FrameRecorder : public QObject {
    Q_OBJECT
public:
    FrameRecorder(Link& link, FrameHistory& history, QObject* parent = nullptr);

    // Milliseconds since the epoch; tests set their own clock.
    void SetClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

private:
    void OnTxFrame();
    void OnRxFrame();
    void OnTimedOut();

    Link& link_;
    FrameHistory& history_;
    std::function<qint64()> clock_;
};

}  // namespace kvx
