/*
 * Declares the lcFleet category so that several source files can log under it.
 */
#pragma once
#include <QLoggingCategory>

namespace kvx {
Q_DECLARE_LOGGING_CATEGORY(lcFleet)
}  // namespace kvx
