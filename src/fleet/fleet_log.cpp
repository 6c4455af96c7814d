/*
 * Defines the kvx.fleet logging category, with warnings and above enabled by default.
 */
#include "fleet/fleet_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcFleet, "kvx.fleet", QtWarningMsg)
}  // namespace kvx
