/*
 * Declares the presets logging category for the sources that log to it.
 */
#pragma once
#include <QLoggingCategory>

namespace kvx {
Q_DECLARE_LOGGING_CATEGORY(lcPresets)
}  // namespace kvx
