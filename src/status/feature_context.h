#pragma once
// What every feature is built from. The composition root (src/ui/features.cpp)
// owns all of it and hands each feature the same context:
//   explicit SoftLimits(FeatureContext& ctx);
// A feature builds its controls into the sections it owns
// (ctx.sections.Get(Section::SoftLimits)), routes its decoders through ctx.link,
// registers its start-up reads with ctx.startup and listens to the signals of
// ctx.status and ctx.connection.

#include <cstddef>

class QTabWidget;
class QWidget;

namespace kvx {

class ConnectionSequence;
class HelpFiles;
class Link;
class Messages;
class StartupRegistry;
class StatusDisplay;
struct JogState;
struct SharedState;

// The places the shell sets aside for the features, page by page. Each is an
// empty widget in a fixed place, so no layout depends on which feature was built
// first; its owner gives it a layout.
enum class Section {
    // "Jog"
    JogPads,
    LensPositions,
    SoftLimits,
    // "Move To"
    Moves,
    Offsets,
    // "Presets"
    PresetTable,
    // "Tours"
    Tours,
    // "Camera"
    CameraLinks,
    CameraReceived,
    Lens,
    // "Video"
    Video,
    OnScreenDisplay,
    // "Setup"
    MotionParameters,
    Identity,
    SetupMechanics,
    // "Factory"
    Factory,
    // "Move Mon"
    MoveMonitor,
    // beside the tabs
    PanelStatus,
    PanelIdentity,
    PanelStop,
    PanelFaultReset,
    PanelAnalyzer,
    PanelOverride,
};
inline constexpr std::size_t kSectionCount = std::size_t(Section::PanelOverride) + 1;

class PageSections {
public:
    virtual ~PageSections() = default;
    virtual QWidget* Get(Section section) const = 0;
};

struct FeatureContext {
    Link& link;
    SharedState& shared;
    JogState& jog;
    Messages& messages;
    StatusDisplay& status;
    ConnectionSequence& connection;
    StartupRegistry& startup;
    const PageSections& sections;
    QWidget* window;   // parent of message boxes, owner of the pointer shape
    QTabWidget* tabs;  // SSTab1
    // The help window: help->Show("Tour Help.RTF", "Tour Setup") loads a file from
    // the program's folder and shows it (or the one failure message). Set by the
    // composition root; a context built without it (a test) leaves it null.
    HelpFiles* help = nullptr;
};

}  // namespace kvx
