// kvx400: remote control and commissioning of a pan/tilt unit on a serial line.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QTimer>

#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "kvx_version.h"

#include "link/device_map.h"
#include "net/device_port.h"
#include "sim/pty_host.h"
#include "sim/sim_options.h"
#include "status/live_status.h"
#include "status/settings_file.h"
#include "ui/main_window.h"
#include "widgets/messages.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 1;

const char kNoDisplayLine[] =
    "kvx400: no display to show the window on: set DISPLAY (or WAYLAND_DISPLAY), or run with "
    "QT_QPA_PLATFORM=offscreen\n";

const char kExamples[] =
    "\nExamples:\n"
    "  kvx400 --simulate                        try it against the built-in virtual unit\n"
    "  kvx400 --simulate --drop-every 2         a line that loses every second reply\n"
    "  kvx400 --device COM1=/dev/ttyUSB0 --connect\n"
    "                                           connect at once to a unit on a USB adapter\n"
    "  KVX400_COM2=/dev/ttyS4 kvx400            COM2 opens /dev/ttyS4\n"
    "  kvx400 --device COM1=rfc2217://10.0.0.5:2000\n"
    "                                           a unit behind a device server or ser2net\n"
    "  kvx400 --list-devices                    the serial devices of this system\n";

// No platform plugin can start: Qt would abort with advice about reinstalling.
// While the application starts, its own complaints give way to one clear line.
bool starting = true;
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (starting && type == QtFatalMsg) {
        std::fputs(kNoDisplayLine, stderr);
        std::_Exit(kNoDisplay);
    }
    if (starting && context.category && QByteArray(context.category).startsWith("qt.qpa")) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Without a display the xcb and wayland plugins cannot start; say so before Qt tries.
bool DisplayMissing() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return false;
    if (platform.startsWith("wayland")) return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.startsWith("xcb")) return qEnvironmentVariableIsEmpty("DISPLAY");
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void PrintDevices() {
    const auto ports = QSerialPortInfo::availablePorts();
    if (ports.isEmpty()) {
        std::printf("No serial devices found.\n");
        return;
    }
    // Stable names survive re-plugging a USB adapter into another socket.
    QDir byId(QStringLiteral("/dev/serial/by-id"));
    const auto links = byId.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const auto& port : ports) {
        QString stable;
        for (const auto& link : links)
            if (link.canonicalFilePath() == QFileInfo(port.systemLocation()).canonicalFilePath())
                stable = link.absoluteFilePath();
        std::printf("%s\t%s%s%s\n", qPrintable(port.systemLocation()),
                    qPrintable(port.description().isEmpty() ? QStringLiteral("(no description)") : port.description()),
                    stable.isEmpty() ? "" : "\t", qPrintable(stable));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Remote control and commissioning of a pan/tilt unit."));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    const QCommandLineOption deviceOption(
        QStringLiteral("device"),
        QStringLiteral("Open PATH for port COMn (n = 1..8). May be given once per port. Without it "
                       "COMn opens $KVX400_COMn, else /dev/ttyS<n-1>. PATH may be a unit behind a serial "
                       "device server: tcp://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (the Baud menu's "
                       "rate is set on the remote port)."),
        QStringLiteral("COMn=PATH"));
    const QCommandLineOption listOption(QStringLiteral("list-devices"),
                                        QStringLiteral("List the serial devices of this system and exit."));
    const QCommandLineOption connectOption(QStringLiteral("connect"),
                                           QStringLiteral("Press Start once the window is shown."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(deviceOption);
    parser.addOption(listOption);
    parser.addOption(connectOption);
    const QCommandLineOption procedureOption(
        QStringLiteral("procedure-timeout"),
        QStringLiteral("How long the homing cycle and the encoder alignment may take before the program stops "
                       "waiting for the unit's answer, in seconds (1..3600, default 120)."),
        QStringLiteral("SECONDS"));
    parser.addOption(procedureOption);
    const QCommandLineOption simulateOption(
        QStringLiteral("simulate"),
        QStringLiteral("Serve a built-in virtual unit on a pseudo-terminal and map every COM port to it. "
                       "The simulator options below shape that unit."));
    parser.addOption(simulateOption);
    kvx::sim::AddSimOptions(parser);

    if (!parser.parse(args)) {
        std::fprintf(stderr, "kvx400: %s\nTry 'kvx400 --help'.\n", qPrintable(parser.errorText()));
        return kUsageError;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "kvx400: unexpected argument '%s'\nTry 'kvx400 --help'.\n",
                     qPrintable(parser.positionalArguments().first()));
        return kUsageError;
    }
    if (parser.isSet(helpOption)) {
        std::printf("%s%s", qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("kvx400"))),
                    kExamples);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("kvx400 %s\n", KVX_VERSION);
        return 0;
    }
    kvx::DeviceMap devices;
    for (const auto& value : parser.values(deviceOption)) {
        QString error;
        if (!devices.AddMapping(value, &error)) {
            std::fprintf(stderr, "kvx400: %s\n", qPrintable(error));
            return kUsageError;
        }
    }
    int procedureBoundMs = kvx::SharedState::kDefaultProcedureBoundMs;
    if (parser.isSet(procedureOption)) {
        bool ok = false;
        const QString text = parser.value(procedureOption);
        const int seconds = text.toInt(&ok);
        if (!ok || seconds < 1 || seconds > 3600) {
            std::fprintf(stderr, "kvx400: Invalid value '%s' for --procedure-timeout: expected seconds from 1 to 3600.\n",
                         qPrintable(text));
            return kUsageError;
        }
        procedureBoundMs = seconds * 1000;
    }
    kvx::sim::SimOptions simOptions;
    {
        QString error;
        if (!kvx::sim::ReadSimOptions(parser, &simOptions, &error)) {
            std::fprintf(stderr, "kvx400: %s\n", qPrintable(error));
            return kUsageError;
        }
    }
    if (parser.isSet(listOption)) {
        PrintDevices();
        return 0;
    }

    if (DisplayMissing()) {
        std::fputs(kNoDisplayLine, stderr);
        return kNoDisplay;
    }
    qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    starting = false;
    qInstallMessageHandler(nullptr);
    QApplication::setApplicationName(QStringLiteral("kvx400"));
    QApplication::setApplicationVersion(QStringLiteral(KVX_VERSION));
    QApplication::setOrganizationName(QStringLiteral("kvx400"));
    QGuiApplication::setDesktopFileName(QStringLiteral(KVX_DESKTOP_ID));
    std::unique_ptr<kvx::sim::PtyHost> simulation;
    if (parser.isSet(simulateOption)) {
        QString error;
        simulation = kvx::sim::StartSimulation(simOptions, &error);
        if (!simulation) {
            std::fprintf(stderr, "kvx400: could not start the virtual unit: %s\n", qPrintable(error));
            return 1;
        }
        devices.MapAll(simulation->SlavePath());
    }
    kvx::DevicePort port;
    kvx::QtMessages messages;
    kvx::MainWindow window(port, devices, messages, QString::fromLatin1(kvx::kSettingsFileName));
    QApplication::setWindowIcon(window.windowIcon());
    // The window geometry, in the user's configuration folder (~/.config/kvx400/kvx400.conf).
    QSettings geometry;
    window.SetGeometryStore(&geometry);
    window.Shared().ProcedureBoundMs = procedureBoundMs;
    window.show();
    if (parser.isSet(connectOption)) QTimer::singleShot(0, &window, [&window] { window.StartButton()->click(); });
    return app.exec();
}
