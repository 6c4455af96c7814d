#pragma once
// WindowRig: the main window on the program's own port (QSerialPort here) with every
// COM port mapped to a virtual unit on a pseudo-terminal, and a recorder in
// place of the message boxes.
//   WindowRig rig;                 // or WindowRig rig(options) to shape the unit
//   QVERIFY(rig.GoOnline());       // Start, then wait for the online signal
//   rig.Find<QPushButton>("ExitBut")->click();
//   rig.ClickMenu("MenuBaud", "MenuBPS(2)");
//   QVERIFY(rig.Click("HexOp1(0)"));  // by hand: shown, its page brought up by its tab
// Link the test with kvx_ui, kvx_sim and kvx_test_support.

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "net/device_port.h"
#include "sim/pty_host.h"
#include "support/hand.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"

namespace kvx::test {

struct WindowRig {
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
        window = std::make_unique<MainWindow>(port, devices, messages, dir.filePath("KVX400.BIN"));
        window->link().Timer2().setInterval(kFastPollMs);
    }
    void RealTime() const { window->link().Timer2().setInterval(Link::kPollIntervalMs); }
    template <typename T>
    T* Find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    QString Title() const { return window->windowTitle(); }
    QTabWidget* Tabs() const { return Find<QTabWidget>(QStringLiteral("SSTab1")); }
    void Start() const { Find<QPushButton>(QStringLiteral("StartBut"))->click(); }
    // Start, then wait for the sequence to go online.
    bool GoOnline(int timeoutMs = 5000) const {
        QSignalSpy online(&window->Connection(), &ConnectionSequence::online);
        Start();
        return online.wait(timeoutMs);
    }
    Link& link() const { return window->link(); }
    // A menu item chosen with the mouse: the menu pops up, the item is clicked.
    bool ClickMenu(const char* menu, const char* item) const {
        auto* m = window->findChild<QMenu*>(QString::fromLatin1(menu));
        auto* a = window->findChild<QAction*>(QString::fromLatin1(item));
        if (!m || !a) return false;
        m->popup(window->geometry().topLeft());
        if (!QTest::qWaitForWindowExposed(m)) return false;
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        return !m->isVisible();
    }
    bool Show() const {
        if (window->isVisible()) return true;
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
    // A click with the mouse on the button, option or check box of that name:
    // the window shown and the control's page brought up by its tab first.
    bool Click(const QString& name) const {
        auto* b = Find<QAbstractButton>(name);
        if (!b) qWarning("no control %s", qPrintable(name));
        return b && Show() && ClickPageOf(b) && ClickOption(b);
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::PtyHost> host;
    DeviceMap devices;
    DevicePort port;
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;
};

}  // namespace kvx::test
