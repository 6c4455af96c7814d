/*
 * Defines the help code's log category, quiet below warnings by default.
 */
#include "help/help_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcHelp, "kvx.help", QtWarningMsg)
}  // namespace kvx
