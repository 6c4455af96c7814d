// kvx400: remote control and commissioning of a pan/tilt unit on a serial line.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtPlugin>

#include <cstdio>
#include <memory>
#include <utility>

#include "kvx_version.h"

#include "app/common/termination_signals.h"
#include "app/kvx400/command_line.h"
#include "app/kvx400/display_check.h"
#include "link/serial_device_watch.h"
#include "net/device_port.h"
#include "sim/pty_host.h"
#include "status/settings_place.h"
#include "ui/main_window.h"
#include "ui/window_fit.h"
#include "widgets/messages.h"
#include "widgets/png_reader.h"

// PNG files (the style's frames and icons) read without loading every image plugin.
Q_IMPORT_PLUGIN(KvxPngReaderPlugin)

namespace {

// One line per device: its node, what the system says it is (description,
// manufacturer, serial number, VID:PID), and its stable /dev/serial/by-id name
// (which survives re-plugging a USB adapter); those with such a name first.
void PrintDevices() {
    const auto devices = kvx::SystemSerialDevices();
    if (devices.empty()) {
        std::printf("No serial devices found.\n");
        return;
    }
    for (const auto& device : devices) std::printf("%s\n", qPrintable(device.ListLine()));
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
    // The window geometry, in the user's configuration folder (~/.config/kvx400/kvx400.conf),
    // and the devices picked in the Port menu. QSettings opens the file itself,
    // blocking: a pipe in its place is never handed to it.
    const QString geometryPath = kvx::GeometryFilePath();
    std::unique_ptr<QSettings> geometry;
    if (const QString problem = kvx::GeometryFileProblem(geometryPath); problem.isEmpty()) {
        geometry = std::make_unique<QSettings>(geometryPath, QSettings::IniFormat);
    } else {
        qWarning().noquote() << "window geometry not kept:" << problem;
        window.NoteSettingsPlace(QStringLiteral("Window size and place are not kept: %1").arg(problem));
    }
    window.SetGeometryStore(geometry.get());
    window.SetDeviceStore(geometry.get());
    window.PortDevices().SetWatch([] { return std::make_unique<kvx::SerialDeviceWatch>(); });
    shown = &window;
    window.Shared().ProcedureBoundMs = line.procedureBoundMs;
    window.show();
    if (line.connect) QTimer::singleShot(0, &window, [&window] { window.StartButton()->click(); });
    return app.exec();
}
