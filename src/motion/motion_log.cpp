/*
 * Defines the motion log category, which by default passes warnings and worse.
 */
#include "motion/motion_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcMotion, "kvx.motion", QtWarningMsg)
}  // namespace kvx
