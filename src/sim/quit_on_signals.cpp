/*
 * Turns SIGINT and SIGTERM into a normal exit of the Qt event loop, by way of a socket pair, since
 * very few functions may be called inside a signal handler.
 */
#include "sim/quit_on_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kvx::sim {

namespace {
int gSignalFd[2] = {-1, -1};

void OnSignal(int) {
    const char b = 1;
    [[maybe_unused]] const auto n = ::write(gSignalFd[0], &b, 1);
}
}  // namespace

bool QuitOnSignals(QObject* parent) {
    // The pair must exist before the handlers are installed, because they write to it.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalFd) != 0) return false;
    auto* notifier = new QSocketNotifier(gSignalFd[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char b;
        [[maybe_unused]] const auto n = ::read(gSignalFd[1], &b, 1);
        notifier->setEnabled(false);
        QCoreApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &sa, nullptr) == 0 && ::sigaction(SIGTERM, &sa, nullptr) == 0;
}

}  // namespace kvx::sim
