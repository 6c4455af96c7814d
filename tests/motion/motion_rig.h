#pragma once
// MotionRig: the main window on a FakeSerialPort whose link is open but whose poll
// timer does not run: a test calls Tick() for each 100 ms tick and reads the frame
// that tick wrote, so what a pad or button leaves for the unit is seen on the wire.
//   MotionRig rig(0);                        // shown on page 0 ("Jog"), chosen by its tab
//   rig.Pads().EnterJog();
//   QTest::mousePress(rig.Find<QWidget>("JogBox"), Qt::LeftButton, {}, {0, 0});
//   QCOMPARE(rig.Tick(), PollFrame(...));

#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

#include "codec/byte_utils.h"
#include "codec/frame_codec.h"
#include "motion/jog_pads.h"
#include "motion/moves.h"
#include "support/fake_serial_port.h"
#include "support/hand.h"
#include "support/hex.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"

namespace kvx::test {

struct MotionRig {
    using Bytes = std::vector<std::uint8_t>;

    explicit MotionRig(int page) {
        window.link().Open(QStringLiteral("fake"), 9600);
        window.Tabs()->setEnabled(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(ClickTab(window.Tabs(), page));
    }
    template <typename T>
    T* Find(const QString& name) const {
        return window.findChild<T*>(name);
    }
    JogState& Jog() { return window.features().Jog(); }
    JogPads& Pads() { return *window.features().Find<JogPads>(); }
    Moves& MovesFeature() { return *window.features().Find<Moves>(); }

    // One tick of Timer2: the frames it wrote (the poll, or a waiting command).
    std::vector<Bytes> TickFrames() {
        port.writes.clear();
        window.link().PollTick();
        return port.writes;
    }
    // The one frame of a tick, or nothing.
    Bytes Tick() {
        const auto frames = TickFrames();
        return frames.size() == 1 ? frames.front() : Bytes{};
    }
    Bytes Request(const Bytes& payload) const { return EncodeRequest(window.link().UnitId(), payload); }
    Bytes Request(const char* hex) const { return Request(Hex(hex)); }

    // A status reply (0x31, no camera bytes) from the unit, as if it answered a poll.
    void StatusReply(double pan, double tilt, std::uint8_t moveStatus = 0) {
        Bytes p{0x31};
        for (double a : {pan, tilt}) {
            const auto s = Split24(DegreesToWire(a));
            p.insert(p.end(), {s.low, s.mid, s.high});
        }
        p.insert(p.end(), {0, 0, moveStatus, 0, 0, 0, 0, 0, 0});
        port.Inject(EncodeFrame(ACK, window.link().UnitId(), window.link().UnitId(), p));
    }

    QTemporaryDir dir;
    FakeSerialPort port;
    DeviceMap devices;
    RecordingMessages messages;
    mutable MainWindow window{port, devices, messages, dir.filePath("KVX400.BIN")};
};

}  // namespace kvx::test
