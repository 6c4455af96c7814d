#include "ui/features.h"

#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>

#include "analyzer/protocol_analyzer.h"
#include "camera/camera_link_settings.h"
#include "camera/camera_pass_through.h"
#include "camera/lens_configuration.h"
#include "camera/osd_settings.h"
#include "camera/video_configuration.h"
#include "link/link.h"
#include "motion/angle_offsets.h"
#include "motion/jog_pads.h"
#include "motion/moves.h"
#include "motion/soft_limits.h"
#include "movemon/move_monitor.h"
#include "presets/preset_table.h"
#include "presets/tours.h"
#include "setup/factory_access.h"
#include "setup/factory_mechanics.h"
#include "setup/motion_profile.h"
#include "setup/procedure_runner.h"
#include "setup/setup_mechanics.h"
#include "setup/step_rates.h"
#include "setup/unit_identity.h"
#include "ui/tab_change.h"
#include "ui/unit_files.h"

namespace kvx {

namespace {
// The sequence shows its progress on the captions above the position displays.
ConnectionView WithProgressLines(ConnectionView view, StatusDisplay& status) {
    view.Label2_0 = status.Label2(0);
    view.Label2_1 = status.Label2(1);
    return view;
}
}  // namespace

Features::Features(Link& link, Messages& messages, const PageSections& sections, QWidget* window,
                   QTabWidget* tabs, ConnectionView view)
    : jogPoll_(link, jogState_),
      status_(link, shared_, sections.Get(Section::PanelStatus), sections.Get(Section::LensPositions),
              sections.Get(Section::CameraReceived)),
      connection_(link, jogPoll_, messages, shared_, startup_, WithProgressLines(view, status_)),
      reconnect_(link, connection_, jogState_),
      help_(messages, window),
      context_{link, shared_, jogState_, messages, status_, connection_, startup_, sections, window, tabs, &help_} {
    QObject::connect(&connection_, &ConnectionSequence::oneCameraLayout, &status_,
                     &StatusDisplay::ApplyOneCameraLayout);
    if (auto* main = qobject_cast<QMainWindow*>(window))
        statusBar_ = std::make_unique<LinkStatusBar>(context_, main->statusBar(), view.settings, view.deviceFor,
                                                     &reconnect_);
    BuildAll();
    if (auto* main = qobject_cast<QMainWindow*>(window)) BuildUnitFiles(main, view);
}

void Features::BuildUnitFiles(QMainWindow* main, const ConnectionView& view) {
    UnitFilesView files;
    files.window = main;
    files.online = [this, tabs = context_.tabs] {
        return context_.link.IsOpen() && tabs->isEnabled() && !connection_.Running();
    };
    files.factoryUnlocked = [main] {
        const auto* lock = main->findChild<QWidget*>(QStringLiteral("PassFrame"));
        return lock && lock->isHidden();
    };
    files.device = [view] { return view.deviceFor(view.settings().PortNumber); };
    files.baud = [view] { return qint32(view.settings().BaudRate); };
    files.useUnit = [main, start = view.StartBut](int address) {
        // As the operator would: the ID bar to the unit's address, then Start.
        if (auto* id = main->findChild<QScrollBar*>(QStringLiteral("CurrIDScroll"))) id->setValue(address);
        start->click();
    };
    unitFiles_ = std::make_unique<UnitFiles>(context_.link, context_.messages, std::move(files));
}

Features::~Features() {
    // Every wait ends here, while every feature still stands: the connection
    // sequence is cancelled and the link closed, which ends each request, send
    // and slot wait with a false result, so each sequence runs to its end.
    // Nothing starts again by itself meanwhile. Then the features go in the
    // reverse order of building, so one built on another goes before it.
    reconnect_.SetEnabled(false);
    unitFiles_.reset();
    connection_.Cancel();
    context_.link.Close();
    while (!features_.empty()) features_.pop_back();
    statusBar_.reset();
}

// Every feature, one line each; the order does not matter to the layout.
void Features::BuildAll() {
    Add<UnitIdentity>();
    Add<MotionProfile>();
    Add<StepRates>();
    auto& procedures = Add<ProcedureRunner>();
    Add<SetupMechanics>(procedures);
    Add<FactoryMechanics>(procedures);
    Add<FactoryAccess>();
    auto& tours = Add<Tours>();  // with StopBut beside the tabs
    auto& cameraLinks = Add<CameraLinkSettings>();
    QObject::connect(&cameraLinks, &CameraLinkSettings::helpRequested, &cameraLinks,
                     [this](const QString& path, const QString& title) { help_.Show(path, title); });
    Add<CameraPassThrough>();
    Add<LensConfiguration>();
    Add<VideoConfiguration>();
    Add<OsdSettings>();
    auto& limits = Add<SoftLimits>();
    auto& offsets = Add<AngleOffsets>();
    auto& jog = Add<JogPads>();
    // Stop (Escape) stops a jog still held too.
    QObject::connect(&tours.Stop(), &StopButton::stopPressed, &jog, &JogPads::HaltAll);
    Add<Moves>();
    auto& presets = Add<PresetTable>();
    // Both hold coordinates relative to the offsets: read again after a change.
    offsets.AddDependent(limits);
    offsets.AddDependent(presets);
    auto& tabs = Add<TabChangeHandler>(jog, presets);
    QObject::connect(&tabs, &TabChangeHandler::toursTabSelected, &tours, &Tours::EnterToursPage);
    Add<ProtocolAnalyzer>();
    Add<MoveMonitor>();
    startup_.RequireComplete();
}

}  // namespace kvx
