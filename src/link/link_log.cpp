/*
 * Defines two logging categories that by default stay silent below warnings.
 */
#include "link/link_log.h"

namespace kvx {
Q_LOGGING_CATEGORY(lcLink, "kvx.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLinkFrames, "kvx.link.frames", QtWarningMsg)
}  // namespace kvx
