#pragma once
// What every feature is built from. The composition root (src/ui/features.cpp)
// owns all of it and hands each feature the same context:
//   explicit SoftLimits(FeatureContext& ctx);
// A feature builds its controls into the sections it owns
// (ctx.sections.Get(Section::SoftLimits)), routes its decoders through ctx.link,
// registers its start-up reads with ctx.startup and listens to the signals of
// ctx.status and ctx.connection.

#include <cstddef>
#include <iterator>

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

// The pages of the tabs (SSTab1), in tab order, with their captions: one entry
// each, so the shell, its sections and the tab-change handler share the order.
#define KVX_PAGES(X)        \
    X(Jog, "Jog")           \
    X(MoveTo, "Move To")    \
    X(Presets, "Presets")   \
    X(Tours, "Tours")       \
    X(Camera, "Camera")     \
    X(Video, "Video")       \
    X(Setup, "Setup")       \
    X(Factory, "Factory")   \
    X(MoveMon, "Move Mon")

enum class Page {
#define KVX_PAGE_ENUMERATOR(page, caption) page,
    KVX_PAGES(KVX_PAGE_ENUMERATOR)
#undef KVX_PAGE_ENUMERATOR
};

inline constexpr const char* kPageCaptions[] = {
#define KVX_PAGE_CAPTION(page, caption) caption,
    KVX_PAGES(KVX_PAGE_CAPTION)
#undef KVX_PAGE_CAPTION
};

// The page's index among the tabs.
constexpr int TabIndex(Page page) { return static_cast<int>(page); }

// The places the shell sets aside for the features, page by page. Each is an
// empty widget in a fixed place, so no layout depends on which feature was built
// first; its owner gives it a layout. The shell names each "<name>Section".
#define KVX_SECTIONS(X)                                     \
    /* "Jog" */                                             \
    X(JogPads) X(LensPositions) X(SoftLimits)               \
    /* "Move To" */                                         \
    X(Moves) X(Offsets)                                     \
    /* "Presets", "Tours" */                                \
    X(PresetTable) X(Tours)                                 \
    /* "Camera" */                                          \
    X(CameraLinks) X(CameraReceived) X(Lens)                \
    /* "Video" */                                           \
    X(Video) X(OnScreenDisplay)                             \
    /* "Setup" */                                           \
    X(MotionParameters) X(Identity) X(SetupMechanics)       \
    /* "Factory", "Move Mon" */                             \
    X(Factory) X(MoveMonitor)                               \
    /* beside the tabs */                                   \
    X(PanelStatus) X(PanelIdentity) X(PanelStop) X(PanelFaultReset) X(PanelAnalyzer) X(PanelOverride)

enum class Section {
#define KVX_SECTION_ENUMERATOR(name) name,
    KVX_SECTIONS(KVX_SECTION_ENUMERATOR)
#undef KVX_SECTION_ENUMERATOR
};

inline constexpr const char* kSectionNames[] = {
#define KVX_SECTION_NAME(name) #name,
    KVX_SECTIONS(KVX_SECTION_NAME)
#undef KVX_SECTION_NAME
};
inline constexpr std::size_t kSectionCount = std::size(kSectionNames);

constexpr const char* SectionName(Section section) { return kSectionNames[static_cast<std::size_t>(section)]; }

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
