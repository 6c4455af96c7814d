#pragma once
// The command line of kvx400-cli:
//   kvx400-cli [--device PATH] [--baud N] [--address N] [--json] COMMAND [ARGS]
// Commands: list-devices, scan, status, goto PAN TILT, preset recall|save N,
// backup FILE, diff FILE, restore FILE [--yes]. A malformed value is named in
// the message and gives exit code 2.

#include <QString>
#include <QStringList>

namespace kvx::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitUnit = 1;   // the unit failed, or diff found a difference
inline constexpr int kExitUsage = 2;  // a bad command line (diff: any trouble, as diff(1))

enum class Command { ListDevices, Scan, Status, Goto, PresetRecall, PresetSave, Backup, Diff, Restore };

struct CliOptions {
    Command command = Command::Status;
    QString device = QStringLiteral("/dev/ttyS0");
    qint32 baud = 9600;
    int address = 0;
    bool json = false;
    bool yes = false;
    bool allowMoves = false;
    bool writeIdentity = false;
    bool factoryPasswordGiven = false;
    QString factoryPassword;
    double pan = 0, tilt = 0;  // goto
    int preset = 0;            // preset recall|save
    QString file;              // backup, diff, restore
    int first = 1, last = 99;  // scan
    int replyMs = 0;           // scan: 0 = the finder's default
};

struct CliParse {
    enum Outcome { Run, Print, Error } outcome = Run;
    CliOptions options;
    QString output;  // help or version text for Print, the message for Error
    int exitCode = kExitDone;
};

CliParse ParseCliCommandLine(const QStringList& arguments);

}  // namespace kvx::cli
