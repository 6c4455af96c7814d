#pragma once
// CameraRig: the main window on a FakeSerialPort, with the port open and the
// tabs enabled (FakeLineRig), for clicking the "Camera" and "Video" pages' controls.
//   CameraRig rig;
//   QVERIFY(rig.Click("SetCamBut"));   // by hand: the window shown, the control's page up
//   QCOMPARE(rig.Sent(), QStringList{"60 00 00"});  // each waiting command gets its slot
//   rig.Reply("60 A5 01");             // a reply from the unit, decoded at once
// Sent() here ticks until the link is idle, leaves the polls out and forgets
// what it returned.

#include <QStringList>

#include "support/fake_line_rig.h"

namespace kvx::test {

struct CameraRig : FakeLineRig {
    // The one-camera layout, as the connection sequence applies it.
    void OneCamera() {
        window.Shared().status.CameraConfig = 1;
        emit window.Connection().oneCameraLayout();
    }
    // The settings controls send from now on, as after the start-up.
    void Live() { window.Shared().SettingsLive = true; }
    QStringList Sent() {
        for (int i = 0; i < 100 && (window.link().BusyFlag() || window.link().WaitingFrames() > 0); ++i)
            window.link().PollTick();
        QStringList out;
        for (const SentFrame& frame : SentFrames())
            if (!frame.readable || frame.payload.front() != 0x31) out << QString::fromLatin1(frame.Text());
        return out;
    }
};

}  // namespace kvx::test
