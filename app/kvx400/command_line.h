#pragma once
// kvx400's command line. Besides its own options and those of the built-in
// virtual unit it accepts Qt's own (-platform offscreen, -style Fusion,
// -session ID from a session manager's restart command, ...), which the
// application object then takes; like Qt, every long option may be written with
// one dash or two. Read before any window exists, so --help, --version and
// --list-devices work without a display.
//   CommandLine line = ParseCommandLine(QCoreApplication-less argv as a list);
//   if (line.outcome != CommandLine::Run) { print line.output to stdout or stderr; return line.exitCode; }

#include <QString>
#include <QStringList>

#include "link/device_map.h"
#include "sim/sim_options.h"

namespace kvx {

struct CommandLine {
    enum Outcome { Run, Print, Fail };
    Outcome outcome = Run;
    int exitCode = 0;  // for Print (0) and Fail (2)
    QString output;    // for Print: to standard output; for Fail: the message, to standard error

    DeviceMap devices;
    bool listDevices = false;
    bool connect = false;
    bool simulate = false;
    sim::SimOptions simOptions;
    QString settingsDir;  // --settings-dir, or the user's configuration folder with --user-settings
    QString platform;     // -platform, when given
    QString display;      // -display, when given
    int procedureBoundMs = 0;  // --procedure-timeout (SharedState::kDefaultProcedureBoundMs when not given)
};

// `arguments` as main() got them, the program's path first.
CommandLine ParseCommandLine(const QStringList& arguments);

// Qt's own options, as its application objects take them on this platform.
QStringList QtOptionNames();

}  // namespace kvx
