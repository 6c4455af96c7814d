#pragma once
#include <QLoggingCategory>

#include <cstdint>
#include <span>

namespace kvx {
Q_DECLARE_LOGGING_CATEGORY(lcStatus)

// Says in category that a reply which passed the link's checks could not be read
// (too short for its fields, or naming an entry the unit does not have) and was
// ignored: "unreadable CmdTourCount reply ignored: 56 00". The decoders that drop
// such a reply call it, so the log shows what came instead of nothing.
void WarnIgnoredReply(QMessageLogger::CategoryFunction category, std::span<const std::uint8_t> reply);
}  // namespace kvx
