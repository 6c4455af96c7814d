#include "ui/features.h"

#include <QMainWindow>

#include "link/link.h"
#include "motion/soft_limit_override.h"
#include "presets/stop_button.h"
#include "setup/unit_identity_panel.h"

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
      context_{link, shared_, jogState_, messages, status_, connection_, startup_, sections, window, tabs} {
    QObject::connect(&connection_, &ConnectionSequence::oneCameraLayout, &status_,
                     &StatusDisplay::ApplyOneCameraLayout);
    if (auto* main = qobject_cast<QMainWindow*>(window))
        statusBar_ = std::make_unique<LinkStatusBar>(context_, main->statusBar(), view.settings, view.deviceFor);
    BuildAll();
}

Features::~Features() {
    // Waiting sequences end before the features they run in go away.
    connection_.Cancel();
    features_.clear();
    statusBar_.reset();
}

// Every feature, one line each; the order does not matter to the layout.
void Features::BuildAll() {
    Add<UnitIdentityPanel>();
    Add<StopButton>();
    Add<SoftLimitOverride>();
}

}  // namespace kvx
