// kvx400: remote control and commissioning of a pan/tilt unit on a serial line.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

#include "kvx_version.h"

#include "app/common/termination_signals.h"
#include "app/kvx400/command_line.h"
#include "app/kvx400/display_check.h"
#include "net/device_port.h"
#include "sim/pty_host.h"
#include "status/settings_place.h"
#include "ui/main_window.h"
#include "widgets/messages.h"

namespace {

// One line per device: its path, what the system says it is, and its stable
// /dev/serial/by-id name (which survives re-plugging a USB adapter).
void PrintDevices() {
    const auto ports = QSerialPortInfo::availablePorts();
    if (ports.isEmpty()) {
        std::printf("No serial devices found.\n");
        return;
    }
    const auto links = QDir(QStringLiteral("/dev/serial/by-id"))
                           .entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const auto& port : ports) {
        QStringList fields{port.systemLocation(),
                           port.description().isEmpty() ? QStringLiteral("(no description)") : port.description()};
        if (!port.manufacturer().isEmpty()) fields << port.manufacturer();
        if (!port.serialNumber().isEmpty()) fields << QStringLiteral("serial ") + port.serialNumber();
        if (port.hasVendorIdentifier() && port.hasProductIdentifier())
            fields << QStringLiteral("%1:%2")
                          .arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                          .arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
        for (const auto& link : links)
            if (link.canonicalFilePath() == QFileInfo(port.systemLocation()).canonicalFilePath())
                fields << link.absoluteFilePath();
        std::printf("%s\n", qPrintable(fields.join(QLatin1Char('\t'))));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    kvx::CommandLine line = kvx::ParseCommandLine(args);
    if (line.outcome != kvx::CommandLine::Run) {
        std::fputs(qPrintable(line.output), line.outcome == kvx::CommandLine::Print ? stdout : stderr);
        return line.exitCode;
    }
    if (line.listDevices) {
        PrintDevices();
        return 0;
    }
    if (const QString missing = kvx::NoDisplayLine(line.platform, line.display); !missing.isEmpty()) {
        std::fputs(qPrintable(missing), stderr);
        return kvx::kNoDisplayExit;
    }
    kvx::WatchWindowSystemStart(line.platform);
    // Qt's own event loop rather than glib's: glib's wakes the program on its own
    // while the line is idle, and nothing here needs glib's loop (the file dialog
    // is Qt's own). A value the user set is kept.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    kvx::WindowSystemStarted();
    // A signal to end (logout, kill, Ctrl+C) ends as Exit does: the stop request
    // to an online unit, the geometry saved, the port and its lock released. A
    // second one does not wait for the unit. One that comes before the window
    // is there waits in the loop for it.
    kvx::MainWindow* shown = nullptr;
    kvx::OnTerminationSignals(&app, [&shown, asked = false](int) mutable {
        if (!shown) QCoreApplication::exit(0);
        else if (std::exchange(asked, true)) shown->close();
        else shown->ExitButClick();
    });
    QApplication::setApplicationName(QStringLiteral("kvx400"));
    QApplication::setApplicationVersion(QStringLiteral(KVX_VERSION));
    QApplication::setOrganizationName(QStringLiteral("kvx400"));
    QGuiApplication::setDesktopFileName(QStringLiteral(KVX_DESKTOP_ID));
    std::unique_ptr<kvx::sim::PtyHost> simulation;
    if (line.simulate) {
        QString error;
        simulation = kvx::sim::StartSimulation(line.simOptions, &error);
        if (!simulation) {
            std::fprintf(stderr, "kvx400: could not start the virtual unit: %s\n", qPrintable(error));
            return 1;
        }
        line.devices.MapAll(simulation->SlavePath());
    }
    const kvx::SettingsPlace settings =
        kvx::PlaceSettingsFile(line.settingsDir, QDir::currentPath(), kvx::UserSettingsFolder());
    kvx::DevicePort port;
    kvx::QtMessages messages;
    kvx::MainWindow window(port, line.devices, messages, settings.path);
    window.NoteSettingsPlace(settings.note);
    QApplication::setWindowIcon(window.windowIcon());
    // The window geometry, in the user's configuration folder (~/.config/kvx400/kvx400.conf).
    QSettings geometry;
    window.SetGeometryStore(&geometry);
    shown = &window;
    window.Shared().ProcedureBoundMs = line.procedureBoundMs;
    window.show();
    if (line.connect) QTimer::singleShot(0, &window, [&window] { window.StartButton()->click(); });
    return app.exec();
}
