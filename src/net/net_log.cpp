#include "net/net_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcNet, "kvx.net", QtWarningMsg)
}  // namespace kvx
