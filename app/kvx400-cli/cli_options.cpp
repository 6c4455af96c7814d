/*
 * Turns the argument list into a CliParse: text to print, an error with exit code 2, or filled
 * options to run. Options are read and range-checked first, then the positional words choose the
 * command and supply its arguments. The first problem found ends the parse through Fail, so a
 * message names one mistake at a time. Nothing is opened here; whether the device or the file
 * exists shows later, in RunCommand.
 */
#include "app/kvx400-cli/cli_options.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include "kvx_version.h"

namespace kvx::cli {

namespace {

// Qt's parser knows options but not commands, so this list is kept by hand. A change to the
// command chain or to a range in ParseCliCommandLine has to be made here too.
const char* const kCommands =
    "Commands:\n"
    "  list-devices          the serial devices of this computer\n"
    "  scan                  poll every address 1..99 once; one line per unit:\n"
    "                        address, controller model, firmware\n"
    "  status                position, lens, indicators (--json for JSON)\n"
    "  goto PAN TILT         move to PAN, TILT degrees\n"
    "  preset recall N       move to preset N (0..31)\n"
    "  preset save N         store where the unit stands as preset N\n"
    "  backup FILE           read every setting of the unit into FILE\n"
    "  diff FILE             compare FILE with the unit; exit 1 when they differ\n"
    "  restore FILE          write the settings of FILE that differ (asks first\n"
    "                        unless --yes), then read back what took\n"
    "\n"
    "Exit status: 0 done, 1 the unit failed or (diff) a difference, 2 a bad\n"
    "command line; diff exits 2 on any trouble, as diff(1) does.\n"
    "\n"
    "Examples:\n"
    "  kvx400-cli --device /dev/ttyUSB0 --address 3 backup mast3.kvxunit\n"
    "  kvx400-cli --device /dev/ttyUSB0 --address 4 restore mast3.kvxunit --yes\n"
    "  kvx400-cli --device tcp://mast-pc:2000 scan\n";

// The result carries default options, whatever had been read before the mistake; a caller must
// look at outcome first.
CliParse Fail(const QString& message) {
    CliParse p;
    p.outcome = CliParse::Error;
    p.output = QStringLiteral("kvx400-cli: %1\nTry 'kvx400-cli --help'.\n").arg(message);
    p.exitCode = kExitUsage;
    return p;
}

// Both bounds are included. *out is written only on success, so a caller may pass a field that
// already holds its default. Empty text and text with trailing letters fail in toInt: for 0..99,
// "99" passes, "100" and "9x" do not.
bool ReadInt(const QString& text, int low, int high, int* out) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high) return false;
    *out = v;
    return true;
}

bool ReadAngle(const QString& text, double* out) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The wire carries a 24-bit count of hundredths.
    if (!ok || !(v >= -83886.08 && v <= 83886.07)) return false;
    *out = v;
    return true;
}

}  // namespace

CliParse ParseCliCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reads, compares and restores the settings of a pan/tilt unit, finds the units on a line "
                       "and moves them, without a window.\n\n") +
        QLatin1String(kCommands));
    // With this mode "-json" means "--json"; Qt's default would read it as the four short options
    // j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption device({QStringLiteral("device")},
                                    QStringLiteral("The unit's line: a serial device, tcp://HOST:PORT or "
                                                   "rfc2217://HOST:PORT (default /dev/ttyS0)."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption baud({QStringLiteral("baud")}, QStringLiteral("Baud rate (default 9600)."),
                                  QStringLiteral("N"));
    const QCommandLineOption address({QStringLiteral("address")},
                                     QStringLiteral("The unit's address, 0..99 (default 0, which every unit "
                                                    "on the line hears)."),
                                     QStringLiteral("N"));
    // An option declared without a value name is a bare switch, and the word after it stays a
    // positional argument.
    const QCommandLineOption json({QStringLiteral("json")}, QStringLiteral("status, scan, diff: JSON on stdout."));
    const QCommandLineOption yes({QStringLiteral("yes")}, QStringLiteral("restore: write without asking."));
    const QCommandLineOption factory({QStringLiteral("factory-password")},
                                     QStringLiteral("restore: write the factory settings too (step rates, "
                                                    "directions, encoder counts); the factory page's password."),
                                     QStringLiteral("PASSWORD"));
    const QCommandLineOption moves({QStringLiteral("allow-moves")},
                                   QStringLiteral("restore: move the unit to set its soft limits and the "
                                                  "presets' lens positions, which it takes where it stands."));
    const QCommandLineOption setId({QStringLiteral("write-id")},
                                   QStringLiteral("restore: write the file's unit ID too, last."));
    const QCommandLineOption first({QStringLiteral("first")}, QStringLiteral("scan: first address (default 1)."),
                                   QStringLiteral("N"));
    const QCommandLineOption last({QStringLiteral("last")}, QStringLiteral("scan: last address (default 99)."),
                                  QStringLiteral("N"));
    const QCommandLineOption reply({QStringLiteral("reply-ms")},
                                   QStringLiteral("scan: how long to wait for each address (default 90)."),
                                   QStringLiteral("MS"));
    parser.addOptions({device, baud, address, json, yes, factory, moves, setId, first, last, reply});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (see Commands)."),
                                 QStringLiteral("COMMAND [ARGS]"));

    // A negative angle ("goto 10 -3.5") is a value, not an option: no option
    // starts with a digit, so such words are kept aside from the parser.
    static const QRegularExpression negative(QStringLiteral("^-[0-9.]"));
    // A control character that is not a dash, so the parser takes a marked word for a value. It is
    // one character long, which the removal further down relies on.
    const QString kept = QStringLiteral("\x01");
    QStringList words = arguments;
    // Starts at 1 because word 0 is the program's name. In "goto 10 -3.5" the last word gets the
    // mark, passes the parser as a positional argument and loses the mark again before ReadAngle
    // sees it.
    for (qsizetype i = 1; i < words.size(); ++i)
        if (negative.match(words[i]).hasMatch()) words[i].prepend(kept);
    // parse() reports an unknown option or a missing value by returning false, where process()
    // would print and exit by itself.
    if (!parser.parse(words)) return Fail(parser.errorText());
    CliParse p;
    // Help and version are answered before any value is checked, so "--help --baud x" still prints
    // the help. Help wins when both are given.
    if (parser.isSet(help)) {
        p.outcome = CliParse::Print;
        p.output = parser.helpText();
        // Replaces Qt's own start of the usage line, up to " [options]", so that the program's
        // name reads the same however it was started.
        p.output.replace(0, p.output.indexOf(QStringLiteral(" [options]")), QStringLiteral("Usage: kvx400-cli"));
        return p;
    }
    if (parser.isSet(version)) {
        p.outcome = CliParse::Print;
        p.output = QStringLiteral("kvx400-cli %1\n").arg(QLatin1String(KVX_VERSION));
        return p;
    }
    // A reference into p: what is stored through it is returned with p, and an option not given
    // keeps the default from CliOptions.
    CliOptions& o = p.options;
    if (parser.isSet(device)) {
        o.device = parser.value(device);
        if (o.device.isEmpty()) return Fail(QStringLiteral("--device needs a path"));
    }
    if (parser.isSet(baud)) {
        int b = 0;
        // Only the range is tested, not a list of standard rates: 12345 passes here.
        if (!ReadInt(parser.value(baud), 50, 4000000, &b))
            return Fail(QStringLiteral("--baud %1 is not a baud rate").arg(parser.value(baud)));
        o.baud = b;
    }
    if (parser.isSet(address) && !ReadInt(parser.value(address), 0, 99, &o.address))
        return Fail(QStringLiteral("--address %1 is not an address 0..99").arg(parser.value(address)));
    if (parser.isSet(first) && !ReadInt(parser.value(first), 1, 99, &o.first))
        return Fail(QStringLiteral("--first %1 is not an address 1..99").arg(parser.value(first)));
    if (parser.isSet(last) && !ReadInt(parser.value(last), 1, 99, &o.last))
        return Fail(QStringLiteral("--last %1 is not an address 1..99").arg(parser.value(last)));
    // Compared after both were read, since either may be a default: "--first 50" alone scans
    // 50..99, "--last 5" alone 1..5. Equal ends are allowed and scan one address.
    if (o.first > o.last) return Fail(QStringLiteral("--first %1 is above --last %2").arg(o.first).arg(o.last));
    // The lower bound of 10 keeps 0 free for "not given", which RunCommand takes as leave to use
    // the finder's default.
    if (parser.isSet(reply) && !ReadInt(parser.value(reply), 10, 5000, &o.replyMs))
        return Fail(QStringLiteral("--reply-ms %1 is not 10..5000").arg(parser.value(reply)));
    // Switches are not tied to commands: "--yes status" is accepted, and the switch has no effect
    // there.
    o.json = parser.isSet(json);
    o.yes = parser.isSet(yes);
    o.allowMoves = parser.isSet(moves);
    o.writeIdentity = parser.isSet(setId);
    // Kept apart from the text, because an empty text alone could not tell a missing option from
    // an empty password. RunCommand compares the password when this flag is set.
    o.factoryPasswordGiven = parser.isSet(factory);
    o.factoryPassword = parser.value(factory);

    QStringList args = parser.positionalArguments();
    for (auto& a : args)
        if (a.startsWith(kept)) a.remove(0, 1);
    if (args.isEmpty()) return Fail(QStringLiteral("no command given"));
    const QString command = args[0];
    // args[0] is the command itself, so count(2) asks for three words: "goto", "10", "-3.5". Each
    // branch calls it before touching args[1] or args[2], which keeps those indexes in range.
    auto count = [&](qsizetype n) { return args.size() == n + 1; };
    auto wrong = [&](const char* usage) { return Fail(QStringLiteral("usage: kvx400-cli [options] %1").arg(QLatin1String(usage))); };
    if (command == QLatin1String("list-devices")) {
        if (!count(0)) return wrong("list-devices");
        o.command = Command::ListDevices;
    } else if (command == QLatin1String("scan")) {
        if (!count(0)) return wrong("scan");
        o.command = Command::Scan;
    } else if (command == QLatin1String("status")) {
        if (!count(0)) return wrong("status");
        o.command = Command::Status;
    } else if (command == QLatin1String("goto")) {
        if (!count(2)) return wrong("goto PAN TILT");
        if (!ReadAngle(args[1], &o.pan)) return Fail(QStringLiteral("goto: PAN %1 is not an angle").arg(args[1]));
        if (!ReadAngle(args[2], &o.tilt)) return Fail(QStringLiteral("goto: TILT %1 is not an angle").arg(args[2]));
        o.command = Command::Goto;
    } else if (command == QLatin1String("preset")) {
        // The count comes first in the condition; with "preset" alone, args[1] would not exist.
        if (!count(2) || (args[1] != QLatin1String("recall") && args[1] != QLatin1String("save")))
            return wrong("preset recall|save N");
        if (!ReadInt(args[2], 0, 31, &o.preset))
            return Fail(QStringLiteral("preset: N %1 is not a preset 0..31").arg(args[2]));
        // The test above let through just two words, so what is not "recall" is "save".
        o.command = args[1] == QLatin1String("recall") ? Command::PresetRecall : Command::PresetSave;
    } else if (command == QLatin1String("backup") || command == QLatin1String("diff") ||
               command == QLatin1String("restore")) {
        // "--yes" is an option and was taken out by the parser, so restore too counts a single
        // positional word.
        if (!count(1)) return wrong(command == QLatin1String("backup") ? "backup FILE"
                                        : command == QLatin1String("diff") ? "diff FILE"
                                                                           : "restore FILE [--yes]");
        o.file = args[1];
        o.command = command == QLatin1String("backup") ? Command::Backup
                    : command == QLatin1String("diff") ? Command::Diff
                                                       : Command::Restore;
    } else {
        return Fail(QStringLiteral("unknown command %1").arg(command));
    }
    // outcome and exitCode still have their defaults, Run and kExitDone.
    return p;
}

}  // namespace kvx::cli
