#pragma once
// WindowRig: the main window on the program's own port (QSerialPort here) with
// every COM port mapped to a virtual unit on a pseudo-terminal, and a recorder
// in place of the message boxes. The controls as in RigBase.
//   WindowRig rig;                 // or WindowRig rig(options) to shape the unit
//   QVERIFY(rig.GoOnline());       // Start, then wait for the online signal
//   rig.Find<QPushButton>("ExitBut")->click();
//   QVERIFY(rig.Click("HexOp1(0)"));  // by hand: shown, its page brought up by its tab
//   rig.Unit().Model()             // what the virtual unit holds
//   TxPayload(line)                // the payload of a txLine frame (support/sent_frames.h)
// A rig with a unit of its own passes the device path to the protected constructor.
// Link the test with kvx_ui, kvx_sim and kvx_test_support.

#include <QPushButton>
#include <QSignalSpy>

#include <functional>
#include <memory>

#include "net/device_port.h"
#include "net/qt_tcp_stream.h"
#include "sim/pty_host.h"
#include "support/rig_base.h"
#include "support/sent_frames.h"

namespace kvx::test {

struct WindowRig : RigBase {
    // The poll runs every kFastPollMs so the start-up reads take a fraction of
    // their real time; RealTime() puts the 100 ms back for a test that measures.
    static constexpr int kFastPollMs = 10;
    // `map` chooses the devices once the unit's line is up, before the window
    // (and its Port menu) is built; by default every port opens the line.
    using Mapping = std::function<void(DeviceMap&, const sim::PtyHost&)>;
    explicit WindowRig(sim::SimOptions options = {}, const Mapping& map = {}) {
        QString error;
        host = sim::StartSimulation(options, &error);
        if (host) map ? map(devices, *host) : devices.MapAll(host->SlavePath());
        Build();
    }
    ~WindowRig() {
        // Hidden while the features still live: the jog pads act on the window's
        // deactivation, which a shown window goes through as it is destroyed.
        if (window) window->hide();
    }
    // The first unit on the line, the one that answers.
    sim::VirtualUnit& Unit() const { return *host->Units().front(); }
    void RealTime() const { window->link().Timer2().setInterval(Link::kPollIntervalMs); }
    void Start() const { Find<QPushButton>(QStringLiteral("StartBut"))->click(); }
    // Start, then wait for the sequence to go online.
    bool GoOnline(int timeoutMs = 5000) const {
        QSignalSpy online(&window->Connection(), &ConnectionSequence::online);
        Start();
        return online.wait(timeoutMs);
    }

    std::unique_ptr<sim::PtyHost> host;
    DevicePort port{MakeQtTcpStream};
    std::unique_ptr<MainWindow> window;

protected:
    // Every COM port opens `device`, a unit the rig serves itself.
    explicit WindowRig(const QString& device) {
        devices.MapAll(device);
        Build();
    }

private:
    void Build() {
        window = std::make_unique<MainWindow>(port, devices, messages, SettingsPath());
        Attach(*window);
        window->link().Timer2().setInterval(kFastPollMs);
    }
};

}  // namespace kvx::test
