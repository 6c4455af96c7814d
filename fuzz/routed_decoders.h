#pragma once
// The reply decoders of the program, wired to a link as the program wires
// them. The harness builds the program's main window on its port: whatever
// decoder the window routes (status today, each feature's as it lands) is
// fuzzed with no change here.

#include <memory>

#include "link/device_map.h"
#include "link/link.h"
#include "ui/main_window.h"
#include "widgets/messages.h"

namespace kvx::fuzz {

// No box is ever shown; a question is answered with Cancel.
class SilentMessages final : public Messages {
public:
    void Warning(QWidget*, const QString&, const QString&, const QString&) override {}
    QCoro::Task<bool> Ask(QWidget*, QString, QString) override { co_return false; }
};

class RoutedDecoders {
public:
    // settingsPath: where the window keeps its settings file (a scratch folder).
    RoutedDecoders(SerialPort& port, const QString& settingsPath);
    Link& link() { return window_->link(); }

private:
    DeviceMap devices_;
    SilentMessages messages_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace kvx::fuzz
