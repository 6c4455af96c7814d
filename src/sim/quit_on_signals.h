#pragma once
// Quits the event loop on SIGINT and SIGTERM, from the loop itself: the
// handler only writes a byte to a socket pair that a notifier watches.

#include <QObject>

namespace kvx::sim {

// Installs the handlers; the application quits with exit code 0 when one arrives.
bool QuitOnSignals(QObject* parent);

}  // namespace kvx::sim
