/*
 * Defines the camera logging category, silent below warnings by default.
 */
#include "camera/camera_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcCamera, "kvx.camera", QtWarningMsg)
}  // namespace kvx
