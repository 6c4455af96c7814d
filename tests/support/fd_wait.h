#pragma once
// WaitReadable(fd, ms): runs the event loop until fd has bytes to read or ms
// passed, so pty readers in tests wake when data arrives instead of polling.

#include <QSignalSpy>
#include <QSocketNotifier>

namespace kvx::test {

inline bool WaitReadable(int fd, int ms) {
    if (ms <= 0) return false;
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QSignalSpy ready(&notifier, &QSocketNotifier::activated);
    return ready.wait(ms);
}

}  // namespace kvx::test
