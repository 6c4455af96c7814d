/*
 * Defines the analyzer's log category, which by default passes warnings and above.
 */
#include "analyzer/analyzer_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcAnalyzer, "kvx.analyzer", QtWarningMsg)
}  // namespace kvx
