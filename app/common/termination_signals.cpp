/*
 * Carries a signal into the event loop: OnSignal writes its number as one byte to one end of a
 * socket pair, and a QSocketNotifier reads it at the other end and calls the handler. Both ends
 * live in gSignalFd, which is filled before sigaction makes OnSignal reachable.
 */
#include "app/common/termination_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kvx {

namespace {
int gSignalFd[2] = {-1, -1};

void OnSignal(int number) {
    const auto b = static_cast<unsigned char>(number);
    // write() may be called inside a signal handler; Qt calls and allocation may not.
    [[maybe_unused]] const auto n = ::write(gSignalFd[0], &b, 1);
}
}  // namespace

bool OnTerminationSignals(QObject* parent, std::function<void(int signal)> handler) {
    // A pair from an earlier call is never replaced, so a second call returns false.
    if (gSignalFd[0] >= 0) return false;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalFd) != 0) return false;
    auto* notifier = new QSocketNotifier(gSignalFd[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
        unsigned char b = 0;
        if (::read(gSignalFd[1], &b, 1) == 1) handler(b);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    bool ok = true;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) ok = ::sigaction(number, &sa, nullptr) == 0 && ok;
    return ok;
}

}  // namespace kvx
