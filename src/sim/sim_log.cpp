/*
 * Defines the simulator's log category; debug messages are off by default.
 */
#include "sim/sim_log.h"

namespace kvx::sim {
Q_LOGGING_CATEGORY(lcSim, "kvx.sim", QtInfoMsg)
}
