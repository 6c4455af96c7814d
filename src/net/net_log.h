#pragma once
#include <QLoggingCategory>

namespace kvx {
Q_DECLARE_LOGGING_CATEGORY(lcNet)
}  // namespace kvx
