#pragma once
// MotionRig: the main window on a FakeSerialPort whose link is open but whose poll
// timer does not run (FakeLineRig), shown at a page: a test calls Tick() for each
// 100 ms tick and holds the whole frame that tick wrote against the codec's own
// request, so what a pad or button leaves for the unit is seen on the wire.
//   MotionRig rig(0);                        // shown on page 0 ("Jog"), chosen by its tab
//   rig.Pads().EnterJog();
//   QTest::mousePress(rig.Find<QWidget>("JogBox"), Qt::LeftButton, {}, {0, 0});
//   QCOMPARE(rig.Tick(), rig.Request("31 80 00 00 00 00 00 00"));
// Tick() here gives the frame's bytes, not its payload as FakeLineRig::Tick() does.

#include <QtTest>

#include <vector>

#include "motion/jog_pads.h"
#include "motion/moves.h"
#include "support/fake_line_rig.h"
#include "support/hand.h"

namespace kvx::test {

struct MotionRig : FakeLineRig {
    explicit MotionRig(int page) {
        QVERIFY(Show());
        QVERIFY(ClickTab(window.Tabs(), page));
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
    Bytes Request(const Bytes& payload) const { return EncodeRequest(link().UnitId(), payload); }
    Bytes Request(const char* hex) const { return Request(Hex(hex)); }
};

}  // namespace kvx::test
