#pragma once
// CameraRig: the main window on a FakeSerialPort, with the port open and the
// tabs enabled, for clicking the "Camera" and "Video" pages' controls.
//   CameraRig rig;
//   rig.Click("SetCamBut");            // by hand: the window shown, the control's page up
//   QCOMPARE(rig.Sent(), QStringList{"60 00 00"});  // each waiting command gets its slot
//   rig.Reply("60 A5 01");             // a reply from the unit, decoded at once
// Sent() leaves the polls out and forgets what it returned.

#include <QAbstractButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "codec/frame_codec.h"
#include "link/device_map.h"
#include "support/fake_serial_port.h"
#include "support/hand.h"
#include "support/hex.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"

namespace kvx::test {

struct CameraRig {
    CameraRig() {
        window.link().Open(QStringLiteral("fake"), 9600);
        window.Tabs()->setEnabled(true);
        QObject::connect(&window.link(), &Link::txLine, &window, [this](const QString& line) {
            const QStringList payload = TxPayload(line);
            if (!payload.isEmpty() && payload.front() != QStringLiteral("31")) sent << payload.join(' ');
        });
    }

    template <typename T = QWidget>
    T* Find(const QString& name) const {
        return window.findChild<T*>(name);
    }
    // Clicks a button, option or check box found by name, with the mouse: the
    // window is shown and the control's page brought up by its tab first. False
    // if there is no such control or a hand could not reach it.
    bool Click(const QString& name) {
        auto* b = Find<QAbstractButton>(name);
        if (!b || !Show() || !ClickPageOf(b)) return false;
        return ClickOption(b);
    }
    bool Show() {
        if (window.isVisible()) return true;
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // The one-camera layout, as the connection sequence applies it.
    void OneCamera() {
        window.Shared().status.CameraConfig = 1;
        emit window.Connection().oneCameraLayout();
    }
    void Reply(const char* hex) {
        const auto payload = Hex(hex);
        port.Inject(EncodeFrame(ACK, 0, 0, payload));
    }
    // The settings controls send from now on, as after the start-up.
    void Live() { window.Shared().SettingsLive = true; }
    QStringList Sent() {
        for (int i = 0; i < 100 && (window.link().BusyFlag() || window.link().WaitingFrames() > 0); ++i)
            window.link().PollTick();
        return std::exchange(sent, {});
    }

    QTemporaryDir dir;
    FakeSerialPort port;
    DeviceMap devices;
    RecordingMessages messages;
    MainWindow window{port, devices, messages, dir.filePath(QStringLiteral("KVX400.BIN"))};
    QStringList sent;
};

}  // namespace kvx::test
