#include "ui/ui_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcUi, "kvx.ui", QtWarningMsg)
}  // namespace kvx
