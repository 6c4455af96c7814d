/*
 * Declares the log category that the simulator's sources write to.
 */
#pragma once
#include <QLoggingCategory>

namespace kvx::sim {
Q_DECLARE_LOGGING_CATEGORY(lcSim)
}
