/*
 * Defines the kvx.presets logging category, with warnings and above enabled by default.
 */
#include "presets/presets_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcPresets, "kvx.presets", QtWarningMsg)
}  // namespace kvx
