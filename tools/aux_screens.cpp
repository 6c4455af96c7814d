// Screenshots for the docs: the program online against the built-in virtual
// unit, every page in turn (the "Factory" page unlocked with the factory
// password), a few moves logged on "Move Mon", the protocol analyzer capturing
// the moves, and the tour help. Run it under an X server of the screen size to
// show (scripts/screenshot.sh starts one per size):
//   aux_screens <out-dir>
// writes jog.png, move-to.png, presets.png, tours.png, camera.png, video.png,
// setup.png, factory.png, move-monitor.png, analyzer.png, help.png, and the
// unit's settings compared with a file saved before two were changed
// (compare.png) and the units found on the line (find-units.png).
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "analyzer/data_watch.h"
#include "analyzer/protocol_analyzer.h"
#include "codec/byte_utils.h"
#include "help/help_viewer.h"
#include "link/qt_serial_port.h"
#include "fleet/factory_password.h"
#include "sim/pty_host.h"
#include "ui/main_window.h"
#include "ui/unit_files.h"
#include "widgets/messages.h"
#include "widgets/spin_button.h"

namespace {

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool RunUntil(const std::function<bool()>& done, int ms) {
    for (int waited = 0; waited < ms && !done(); waited += 20) RunFor(20);
    return done();
}

void Move(kvx::Link& link, float pan, float tilt) {
    std::vector<std::uint8_t> p{0x33};
    for (float a : {pan, tilt}) {
        const auto s = kvx::Split24(kvx::DegreesToWire(a));
        p.insert(p.end(), {s.low, s.mid, s.high});
    }
    link.SendCommand(p);
}

bool Save(QWidget* w, const QString& path) {
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(path));
    return ok;
}

// File names of the pages, in tab order.
constexpr const char* kPageFiles[] = {"jog", "move-to", "presets", "tours", "camera",
                                      "video", "setup", "factory", "move-monitor"};
constexpr int kFactoryPage = 7;
constexpr int kMoveMonPage = 8;

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: aux_screens <out-dir>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QString error;
    // Three units on the line, for Find Units; the first answers the window.
    kvx::sim::SimOptions units;
    units.addresses = {1, 5, 12};
    auto host = kvx::sim::StartSimulation(units, &error);
    if (!host) {
        std::fprintf(stderr, "no virtual unit: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    kvx::DeviceMap devices;
    devices.MapAll(host->SlavePath());
    kvx::QtSerialPort port;
    kvx::QtMessages messages;
    kvx::MainWindow window(port, devices, messages, dir.filePath(QStringLiteral("KVX400.BIN")));
    window.show();
    bool online = false;
    QObject::connect(&window.Connection(), &kvx::ConnectionSequence::online, [&] { online = true; });
    window.findChild<QPushButton*>(QStringLiteral("StartBut"))->click();
    if (!RunUntil([&] { return online; }, 20000)) {
        std::fprintf(stderr, "did not go online\n");
        return 1;
    }

    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    bool ok = true;
    for (int i = 0; i < kMoveMonPage; ++i) {
        tabs->setCurrentIndex(i);
        RunFor(300);
        if (i == kFactoryPage) {
            window.findChild<QLineEdit*>(QStringLiteral("PassText"))->setText(kvx::setup::FactoryPassword());
            window.findChild<QPushButton*>(QStringLiteral("PassEntBut"))->click();
            RunFor(300);
        }
        ok = Save(&window, out.filePath(QStringLiteral("%1.png").arg(QLatin1String(kPageFiles[i])))) && ok;
    }

    // The analyzer captures the absolute moves (code 33).
    window.findChild<QWidget*>(QStringLiteral("PanelAnalyzerSection"))
        ->findChild<QPushButton*>(QStringLiteral("Command1"))
        ->click();
    auto* analyzer = window.features().Find<kvx::ProtocolAnalyzer>()->Window();
    auto* spin = analyzer->findChild<kvx::SpinButton*>(QStringLiteral("SpinButton1"));
    while (analyzer->State().Label5 != QStringLiteral("33")) spin->stepUp();

    // Moves: some reach their destination, some are cut short by the next one.
    window.findChild<QPushButton*>(QStringLiteral("MoveMonBut"))->click();
    const kvx::LiveStatus& s = window.Shared().status;
    const struct {
        float pan, tilt;
        bool waitArrival;
    } moves[] = {{10, 5, true}, {-20, 0, false}, {15.5f, -4.25f, true}, {45, 10, false}, {0, 0, true}, {30, 2, true}};
    for (const auto& m : moves) {
        Move(window.link(), m.pan, m.tilt);
        if (m.waitArrival)
            RunUntil([&] { return std::abs(s.CurrentPan - m.pan) < 0.01f && std::abs(s.CurrentTilt - m.tilt) < 0.01f; },
                     8000);
        else
            RunFor(400);
    }
    Move(window.link(), 5, 5);
    RunFor(1500);

    tabs->setCurrentIndex(kMoveMonPage);
    RunFor(300);
    ok = Save(&window, out.filePath(QStringLiteral("%1.png").arg(QLatin1String(kPageFiles[kMoveMonPage])))) && ok;
    ok = Save(analyzer, out.filePath(QStringLiteral("analyzer.png"))) && ok;
    window.features().Help().Show(QStringLiteral("Tour Help.RTF"), QStringLiteral("Tour Setup"));
    RunFor(300);
    ok = Save(window.features().Help().Window(), out.filePath(QStringLiteral("help.png"))) && ok;

    // The unit's settings saved, two changed on the unit, then compared with the file.
    kvx::UnitFiles& files = window.UnitSettingsFiles();
    bool ended = false;
    QObject::connect(&files, &kvx::UnitFiles::finished, [&] { ended = true; });
    const auto choose = [&](const char* name, const QString& path) {
        QFileDialog* d = nullptr;
        RunUntil([&] { return (d = window.findChild<QFileDialog*>(QLatin1String(name))) != nullptr; }, 3000);
        if (!d) return false;
        d->selectFile(path);
        static_cast<QDialog*>(d)->accept();
        return RunUntil([&] { return ended; }, 40000);
    };
    const QString unitFile = dir.filePath(QStringLiteral("mast-1.json"));
    ended = false;
    files.SaveUnitSettings();
    ok = choose("UnitSettingsSaveDialog", unitFile) && ok;
    window.link().SendCommand({0x96, 30});  // comm time-out 30 s
    window.link().SendCommand({0x97, 2});   // heater on full power
    RunFor(500);
    ended = false;
    files.CompareWithUnit();
    ok = choose("UnitSettingsOpenDialog", unitFile) && ok;
    RunFor(300);
    ok = files.ComparisonWindow() && Save(files.ComparisonWindow(), out.filePath(QStringLiteral("compare.png"))) && ok;
    if (files.ComparisonWindow()) files.ComparisonWindow()->close();
    ended = false;
    files.FindUnits();
    ok = RunUntil([&] { return ended; }, 40000) && ok;
    RunFor(300);
    ok = files.FindUnitsWindow() && Save(files.FindUnitsWindow(), out.filePath(QStringLiteral("find-units.png"))) && ok;
    window.link().Close();
    return ok ? 0 : 1;
}
