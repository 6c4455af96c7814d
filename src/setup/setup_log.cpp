/*
 * Defines the setup pages' logging category, which passes warnings and above by default.
 */
#include "setup/setup_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcSetup, "kvx.setup", QtWarningMsg)
}  // namespace kvx
