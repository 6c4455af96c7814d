#pragma once
// One turn of the event loop for a coroutine: what is pending now (the paint of a
// caption just set) runs, then the coroutine goes on. Never a nested loop.
//   const bool going = co_await yield_.Once();  if (!going) co_return;
// The owner keeps it as its last member: going away ends the wait with false
// while the rest of the owner still stands, and the coroutine must then return
// without touching it.

#include <QObject>
#include <QTimer>

#include "link/trigger.h"

namespace kvx {

class YieldOnce {
public:
    YieldOnce() {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { trigger_.Fire(true); });
    }
    ~YieldOnce() { Cancel(); }
    YieldOnce(const YieldOnce&) = delete;
    YieldOnce& operator=(const YieldOnce&) = delete;

    [[nodiscard]] Trigger::Awaitable Once() {
        timer_.start();
        return trigger_.Wait();
    }
    // Ends a pending wait now, with false.
    void Cancel() {
        timer_.stop();
        trigger_.Fire(false);
    }

private:
    QTimer timer_;
    Trigger trigger_;
};

}  // namespace kvx
