/*
 * Turns the program's arguments into one CommandLine value for main() to act on, without printing
 * or exiting itself. ParseCommandLine() registers kvx400's options, the simulator's and Qt's with
 * a QCommandLineParser, then checks in stages: syntax, help and version requests, and last the
 * values. The first problem ends the work through Failed(), so a Run result has passed the checks
 * made here. QtOptions() is the one table of Qt's options, feeding the parser, the --help-all text
 * and QtOptionNames().
 */
#include "app/kvx400/command_line.h"

#include <QCommandLineParser>

#include "kvx_version.h"
#include "status/live_status.h"
#include "status/settings_place.h"

namespace kvx {

namespace {

constexpr int kUsageError = 2;

// Converted with fromLatin1(), so the text has to stay within Latin-1; the strings in QtOptions()
// are bound the same way.
const char kExamples[] =
    "\nExamples:\n"
    "  kvx400 --simulate                        try it against the built-in virtual unit\n"
    "  kvx400 --simulate --drop-every 2         a line that loses every second reply\n"
    "  kvx400 --device COM1=/dev/ttyUSB0 --connect\n"
    "                                           connect at once to a unit on a USB adapter\n"
    "  KVX400_COM2=/dev/ttyS4 kvx400            COM2 opens /dev/ttyS4\n"
    "  kvx400 --device COM1=rfc2217://10.0.0.5:2000\n"
    "                                           a unit behind a device server or ser2net\n"
    "  kvx400 --list-devices                    the serial devices of this system\n"
    "\nA serial device needs access rights: usually membership of the group 'dialout'\n"
    "(sudo usermod -aG dialout $USER, then log in again).\n";

// What QGuiApplication and QApplication take out of the command line (the X11
// names only on the xcb platform, where they are passed on to its plugin).
QList<QCommandLineOption> QtOptions() {
    // The third string, the value's name, is what makes an option take a value. Declared with
    // flag() instead, -platform offscreen would leave "offscreen" behind as a stray argument,
    // which ParseCommandLine() refuses.
    const auto valued = [](const char* name, const char* about, const char* value) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(about), QString::fromLatin1(value));
    };
    const auto flag = [](const char* name, const char* about) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(about));
    };
    return {
        valued("platform", "Window system plugin (offscreen, xcb, wayland, ...).", "name[:options]"),
        valued("platformpluginpath", "Folder of the window system plugins.", "path"),
        valued("platformtheme", "Platform theme.", "theme"),
        valued("plugin", "An additional plugin to load (repeatable).", "plugin"),
        valued("qwindowgeometry", "Geometry of the main window, as 800x600+50+50.", "geometry"),
        valued("qwindowicon", "Default window icon.", "icon"),
        valued("qwindowtitle", "Title of the first window.", "title"),
        flag("reverse", "Lay the window out right to left."),
        valued("session", "Restore the session of this ID (from a session manager).", "session"),
        valued("style", "Widget style (Fusion, Windows, ...).", "style"),
        valued("stylesheet", "Style sheet file.", "stylesheet"),
        flag("widgetcount", "Print the number of widgets left at exit."),
        valued("qmljsdebugger", "QML debugger (port:1234[,block]).", "value"),
        valued("display", "X display, overrides $DISPLAY (xcb).", "display"),
        valued("geometry", "As -qwindowgeometry (xcb).", "geometry"),
        valued("title", "As -qwindowtitle (xcb).", "title"),
        valued("icon", "As -qwindowicon (xcb).", "icon"),
        valued("name", "Instance name of the window (xcb).", "name"),
        valued("visual", "ID of the X visual to use (xcb).", "id"),
        flag("nograb", "Never grab the mouse (xcb)."),
        flag("dograb", "Grab the mouse even under a debugger (xcb)."),
    };
}

// Lets a second parser, holding Qt's options alone, format them, because the main parser hides
// them from its help. The text is cut after the line with "Options:", so the usage line and that
// heading go and the option list follows our own heading.
QString QtOptionsHelp() {
    QCommandLineParser qt;
    qt.addOptions(QtOptions());
    const QString text = qt.helpText();
    return QStringLiteral("\nQt's options (one dash or two, as -platform offscreen):\n") +
           text.mid(text.indexOf(QLatin1Char('\n'), text.indexOf(QStringLiteral("Options:"))) + 1);
}

// Takes the bare message, without prefix or newline: "unexpected argument 'x'" comes out as
// "kvx400: unexpected argument 'x'" plus the hint, with status 2. The other fields keep their
// defaults, so callers return this result at once.
CommandLine Failed(const QString& message) {
    CommandLine c;
    c.outcome = CommandLine::Fail;
    c.exitCode = kUsageError;
    c.output = QStringLiteral("kvx400: %1\nTry 'kvx400 --help'.\n").arg(message);
    return c;
}

}  // namespace

// The names come without dashes, in the order of the table.
QStringList QtOptionNames() {
    QStringList names;
    for (const auto& o : QtOptions()) names << o.names();
    return names;
}

// Help is decided after syntax and stray arguments but before the values: --help with
// --procedure-timeout 0 prints the help, while --help with a stray word fails.
CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // As Qt reads its own: -platform is one option, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Remote control and commissioning of a pan/tilt unit."));
    const QCommandLineOption help = parser.addHelpOption();
    // isSet() goes by name, so this object only serves the queries below; addOption() would refuse
    // it, the name being taken already.
    const QCommandLineOption helpAll(QStringLiteral("help-all"));  // added by addHelpOption()
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("Open PATH for port COMn (n = 1..8). May be given once per port. Without it "
                       "COMn opens $KVX400_COMn, else the device last picked for it in the Port menu, else "
                       "/dev/ttyS<n-1>. PATH may be a unit behind a serial "
                       "device server: tcp://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (the Baud menu's "
                       "rate is set on the remote port)."),
        QStringLiteral("COMn=PATH"));
    const QCommandLineOption list(QStringLiteral("list-devices"),
                                  QStringLiteral("List the serial devices of this system and exit."));
    const QCommandLineOption connect(QStringLiteral("connect"), QStringLiteral("Press Start once the window is shown."));
    const QCommandLineOption settingsDir(
        QStringLiteral("settings-dir"),
        QStringLiteral("Keep the settings file KVX400.BIN in DIR instead of the working folder."),
        QStringLiteral("DIR"));
    const QCommandLineOption userSettings(
        QStringLiteral("user-settings"),
        QStringLiteral("Keep KVX400.BIN in the user's configuration folder ($XDG_CONFIG_HOME/kvx400, "
                       "~/.config/kvx400 by default), as the desktop menu starts the program."));
    const QCommandLineOption procedure(
        QStringLiteral("procedure-timeout"),
        QStringLiteral("How long the homing cycle and the encoder alignment may take before the program stops "
                       "waiting for the unit's answer, in seconds (1..3600, default 120)."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Serve a built-in virtual unit on a pseudo-terminal and map every COM port to it. "
                       "The simulator options below shape that unit."));
    parser.addOptions({device, list, connect, settingsDir, userSettings, procedure, simulate});
    // Has to come before parse(); ReadSimOptions() fetches the values from the same parser
    // afterwards.
    sim::AddSimOptions(parser);
    // Taken by value because the flag is set on the copy. Registering them keeps parse() from
    // rejecting Qt's options as unknown; QtOptionsHelp() lists them for --help-all.
    for (QCommandLineOption o : QtOptions()) {
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }

    // parse() reports a failure to us, where process() would print and exit by itself. It skips
    // the first element as the program's name.
    if (!parser.parse(arguments)) return Failed(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return Failed(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    if (parser.isSet(help) || parser.isSet(helpAll)) {
        CommandLine c;
        c.outcome = CommandLine::Print;
        // The usage line names the program, not the path it was started by.
        QString text = parser.helpText();
        // Replaces what stands before " [options]": "Usage: /opt/bin/kvx400 [options]" becomes
        // "Usage: kvx400 [options]".
        text.replace(0, text.indexOf(QStringLiteral(" [options]")), QStringLiteral("Usage: kvx400"));
        c.output = text +
                   QString::fromLatin1(kExamples) + (parser.isSet(helpAll) ? QtOptionsHelp() : QString());
        return c;
    }
    if (parser.isSet(version)) {
        CommandLine c;
        c.outcome = CommandLine::Print;
        c.output = QStringLiteral("kvx400 %1\n").arg(QStringLiteral(KVX_VERSION));
        return c;
    }
    CommandLine c;
    // values() gives each occurrence of --device, and one refused mapping fails the whole command
    // line.
    for (const auto& value : parser.values(device)) {
        QString error;
        if (!c.devices.AddMapping(value, &error)) return Failed(error);
    }
    {
        QString error;
        // Runs with or without --simulate, so a refused simulator value is an error even when no
        // virtual unit is asked for.
        if (!sim::ReadSimOptions(parser, &c.simOptions, &error)) return Failed(error);
    }
    c.procedureBoundMs = SharedState::kDefaultProcedureBoundMs;
    if (parser.isSet(procedure)) {
        bool ok = false;
        const QString text = parser.value(procedure);
        // toInt() clears ok for an empty text, for "1.5" and for a number too large for int, so
        // these are refused just as 0 and 3601 are.
        const int seconds = text.toInt(&ok);
        if (!ok || seconds < 1 || seconds > 3600)
            return Failed(QStringLiteral("Invalid value '%1' for --procedure-timeout: expected seconds from 1 to 3600.")
                              .arg(text));
        // The range check keeps the product at 3,600,000 or less, well within int; 90 seconds
        // become 90000.
        c.procedureBoundMs = seconds * 1000;
    }
    // Without this check the assignment for --user-settings below would silently replace the
    // folder given with --settings-dir.
    if (parser.isSet(settingsDir) && parser.isSet(userSettings))
        return Failed(QStringLiteral("--settings-dir and --user-settings name two places for one file; give one"));
    if (parser.isSet(settingsDir)) {
        c.settingsDir = parser.value(settingsDir);
        // An empty folder, as from --settings-dir= with nothing after it, would otherwise look the
        // same as the option not being given.
        if (c.settingsDir.isEmpty()) return Failed(QStringLiteral("--settings-dir needs a folder"));
    }
    if (parser.isSet(userSettings)) c.settingsDir = UserSettingsFolder();
    c.listDevices = parser.isSet(list);
    c.connect = parser.isSet(connect);
    c.simulate = parser.isSet(simulate);
    // value() gives the last occurrence, or an empty string when the option is absent;
    // NoDisplayLine() then falls back to QT_QPA_PLATFORM.
    c.platform = parser.value(QStringLiteral("platform"));
    c.display = parser.value(QStringLiteral("display"));
    return c;
}

}  // namespace kvx
