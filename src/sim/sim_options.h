#pragma once
// The simulator's options, shared by kvx400-sim and kvx400 --simulate.
//
//   --unit-address N (repeatable) / --units 1,2,3   one unit per address (multi-drop)
//   --camera-config 0..3   --pan-unlimited   --pan-speed DEG_S   --tilt-speed DEG_S
//   --silent   --drop-every N   --corrupt-lrc   --corrupt-lrc-every N
//   --junk-before-ack N   --reply-delay MS   --align-delay MS   --no-demo-content
//   --start-position PAN,TILT

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "sim/unit_config.h"

namespace kvx::sim {

struct SimOptions {
    std::vector<std::uint8_t> addresses{1};
    std::uint8_t cameraConfig = 0;
    bool panUnlimited = false;
    double panSpeed = 30.0;
    double tiltSpeed = 15.0;
    int alignDelayMs = 3000;
    double startPan = 0.0;  // degrees
    double startTilt = 0.0;
    bool demoContent = true;
    FaultConfig faults;

    // One configuration per address, in the order given.
    std::vector<UnitConfig> UnitConfigs() const;
};

// Adds the simulator's options to a parser (kvx400 adds them to its own).
void AddSimOptions(QCommandLineParser& parser);
// Reads them after parser.parse(); false with a message naming the option
// when a value is malformed or out of range.
bool ReadSimOptions(const QCommandLineParser& parser, SimOptions* options, QString* error);

enum class SimCommandLine { Run, Help, Version, Error };
// The whole command line of kvx400-sim. For Help and Version, message holds
// the text to print; for Error, what was wrong.
SimCommandLine ParseSimCommandLine(const QStringList& arguments, SimOptions* options, QString* message);

}  // namespace kvx::sim
