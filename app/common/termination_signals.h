#pragma once
// SIGTERM (logout, kill), SIGINT (Ctrl+C) and SIGHUP (the terminal closed)
// handled in the event loop rather than by the default action, which would end
// the program at once: the handler only writes the signal's number to a socket
// pair; a notifier on its other end calls `handler` from the loop, where any
// work is safe.
//   OnTerminationSignals(&app, [&window](int) { window.ExitButClick(); });

#include <QObject>

#include <functional>

namespace kvx {

// Installs the handlers (once per program); false when they could not be.
// `handler` runs for every signal that arrives, with its number.
bool OnTerminationSignals(QObject* parent, std::function<void(int signal)> handler);

}  // namespace kvx
