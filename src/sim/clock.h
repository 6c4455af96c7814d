#pragma once
// Where the virtual unit reads the time. The model moves lazily: it works out
// where it is when a request arrives, from the time passed since the last one,
// so nothing runs while the line is idle. Tests drive a ManualClock instead of
// sleeping.

#include <QElapsedTimer>

namespace kvx::sim {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds from an arbitrary start; never goes backwards.
    virtual double NowMs() const = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock() { timer_.start(); }
    double NowMs() const override { return static_cast<double>(timer_.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer timer_;
};

class ManualClock final : public Clock {
public:
    double NowMs() const override { return now_; }
    void Advance(double ms) { now_ += ms; }

private:
    double now_ = 0;
};

}  // namespace kvx::sim
