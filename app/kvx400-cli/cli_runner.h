#pragma once
// Runs one kvx400-cli command: opens the line, talks to the unit through the
// link with matched requests, prints data on `out` and messages on `err`, and
// gives the exit status.

#include <QTextStream>

#include <QCoroTask>

#include "app/kvx400-cli/cli_options.h"

namespace kvx::cli {

QCoro::Task<int> RunCommand(CliOptions options, QTextStream& out, QTextStream& err);

}  // namespace kvx::cli
