#pragma once
// The simulator's options, shared by kvx400-sim and kvx400 --simulate.
//
//   --unit-address N (repeatable) / --units 1,2,3   one unit per address (multi-drop)
//   --camera-config 0..3   --pan-unlimited   --pan-speed DEG_S   --tilt-speed DEG_S
//   --silent   --silent-after N   --drop-every N   --corrupt-lrc   --corrupt-lrc-every N
//   --junk-before-ack N   --reply-delay MS   --align-delay MS   --no-demo-content
//   --start-position PAN,TILT
//   --junk-before-ack N   --reply-delay MS   --align-delay MS   --homing-index 0..3
//   --clear-delay MS   --no-demo-content
//   --arrival-error DEG   --soft-limits CW,CCW,UP,DOWN   --pan-hard-ends CCW,CW
//   --tilt-hard-ends DOWN,UP
//   --direction-fault-after MS   --timeout-fault-after MS   --full-tour N   --corrupt-tour N
//   --fault-share PERCENT   --fault-seed N   --fault-kinds drop,corrupt,cut,junk,code

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/unit_config.h"

namespace kvx::sim {

// kvx400-sim --listen [tcp://|rfc2217://]ADDRESS:PORT: the line on TCP rather than a pseudo-terminal.
struct SimListen {
    bool enabled = false;
    bool rfc2217 = false;
    QString address;  // an IP address, "localhost" or "*"
    quint16 port = 0;  // 0: any free port
};

struct SimOptions {
    std::vector<std::uint8_t> addresses{1};
    std::uint8_t cameraConfig = 0;
    bool panUnlimited = false;
    double panSpeed = 30.0;
    double tiltSpeed = 15.0;
    int alignDelayMs = 3000;
    double startPan = 0.0;  // degrees
    double startTilt = 0.0;
    std::uint8_t homingIndex = 0x03;
    int clearDelayMs = 3000;
    bool demoContent = true;
    // Automatic moves end this far short (degrees); soft limits and mechanical
    // ends in degrees (the defaults of MotionConfig when not given).
    double arrivalError = 0.0;
    std::optional<std::array<double, 4>> softLimits;   // CW, CCW, Up, Down
    std::optional<std::array<double, 2>> panHardEnds;  // CCW, CW
    std::optional<std::array<double, 2>> tiltHardEnds; // Down, Up
    int fullTour = -1;  // 0..2
    FaultConfig faults;
    SimListen listen;  // kvx400-sim only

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
