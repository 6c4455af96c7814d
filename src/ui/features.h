#pragma once
// The composition root: builds the state the features share, the connection
// sequence and the live status display, then every feature from one context, and
// owns them all. Adding a feature is one line in features.cpp.

#include <QObject>

#include <memory>
#include <utility>
#include <vector>

#include "help/help_viewer.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/jog_poll.h"
#include "status/live_status.h"
#include "status/reconnector.h"
#include "status/startup_registry.h"
#include "status/status_display.h"
#include "ui/link_status_bar.h"

class QMainWindow;

namespace kvx {

class UnitFiles;

class Features {
public:
    Features(Link& link, Messages& messages, const PageSections& sections, QWidget* window, QTabWidget* tabs,
             ConnectionView view);
    ~Features();
    Features(const Features&) = delete;
    Features& operator=(const Features&) = delete;

    SharedState& Shared() { return shared_; }
    JogState& Jog() { return jogState_; }
    StartupRegistry& Startup() { return startup_; }
    ConnectionSequence& Connection() { return connection_; }
    Reconnector& Reconnect() { return reconnect_; }
    StatusDisplay& Status() { return status_; }
    // The link's account in the window's status bar (none without a main window).
    LinkStatusBar* StatusBar() const { return statusBar_.get(); }
    HelpViewer& Help() { return help_; }
    // Saving, comparing and restoring a unit's settings, and finding units on
    // the line (none without a main window, whose menus they serve).
    UnitFiles* Files() const { return unitFiles_.get(); }

    // The feature of type T, if one was built (tests, the shell's key bindings).
    template <class T>
    T* Find() const {
        for (const auto& f : features_)
            if (auto* t = dynamic_cast<T*>(f.get())) return t;
        return nullptr;
    }

private:
    void BuildAll();
    void BuildUnitFiles(QMainWindow* main, const ConnectionView& view);
    // Builds a feature from the context; a feature that calls another's operations
    // takes that one as a further argument: `auto& presets = Add<PresetTable>();`
    // then `Add<TabChangeHandler>(jog, presets)`.
    template <class F, class... Args>
    F& Add(Args&&... args) {
        auto feature = std::make_unique<F>(context_, std::forward<Args>(args)...);
        F& built = *feature;
        features_.push_back(std::move(feature));
        return built;
    }

    SharedState shared_;
    JogState jogState_;
    JogPoll jogPoll_;
    StartupRegistry startup_;
    StatusDisplay status_;
    ConnectionSequence connection_;
    Reconnector reconnect_;
    HelpViewer help_;
    FeatureContext context_;
    std::unique_ptr<LinkStatusBar> statusBar_;
    std::vector<std::unique_ptr<QObject>> features_;
    std::unique_ptr<UnitFiles> unitFiles_;
};

}  // namespace kvx
