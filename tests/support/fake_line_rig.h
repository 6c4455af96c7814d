#pragma once
// FakeLineRig: the main window with every feature on a FakeSerialPort, the link
// open and the pages enabled, as once online, but no poll timer running: the
// test gives the ticks itself. The controls as in RigBase.
//   FakeLineRig w;                               // FakeLineRig w(FakeLine::AsStarted): nothing open
//   w.Find<QPushButton>("SetSLBut(2)")->click();
//   QCOMPARE(w.Tick(), QByteArray("81 02"));     // one Timer2 tick: the payload it wrote
//   QCOMPARE(w.Sent(), (QList<QByteArray>{"81 02"}));  // every payload since the last call
//   w.Reply("81 02 10 27 00");                   // the unit's answer, framed
//   w.StatusReply(12.5, -3.0);                   // a status reply, as to a poll
// The frames written are read back by the codec (support/sent_frames.h); one
// that does not read as a good request shows as "unreadable frame ...".
// Link the test with kvx_ui and kvx_test_support.

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

#include "codec/angle_text.h"
#include "codec/byte_utils.h"
#include "codec/frame_codec.h"
#include "support/fake_serial_port.h"
#include "support/hex.h"
#include "support/rig_base.h"
#include "support/sent_frames.h"

namespace kvx::test {

// How the rig starts: the link open and the pages enabled, as once online; the
// port open but the pages not yet enabled; or as the program starts, nothing open.
enum class FakeLine { Online, PortOpen, AsStarted };

struct FakeLineRig : RigBase {
    using Bytes = std::vector<std::uint8_t>;

    // The settings file is in the rig's own folder unless given.
    explicit FakeLineRig(FakeLine line = FakeLine::Online, const QString& settingsPath = {})
        : window(port, devices, messages, settingsPath.isEmpty() ? SettingsPath() : settingsPath) {
        Attach(window);
        if (line != FakeLine::AsStarted) window.link().Open(QStringLiteral("fake"), 9600);
        if (line == FakeLine::Online) window.Tabs()->setEnabled(true);
    }
    ~FakeLineRig() {
        window.link().Close();
        // Hidden while the features still live: the jog pads act on the window's
        // deactivation, which a shown window goes through as it is destroyed.
        window.hide();
    }

    // One tick of Timer2: the poll, or the slot of the first waiting command.
    // The payload of the frame it wrote, or "" for none; the frame stays for Sent().
    QByteArray Tick() {
        const std::optional<SentFrame> frame = TickFrame();
        return frame ? frame->Text() : QByteArray();
    }
    // The frame a tick wrote, read back.
    std::optional<SentFrame> TickFrame() {
        const std::size_t before = port.writes.size();
        window.link().PollTick();
        if (port.writes.size() == before) return std::nullopt;
        return ReadRequest(port.writes.back());
    }
    // The frames written since the last call, read back.
    std::vector<SentFrame> SentFrames() {
        std::vector<SentFrame> out;
        for (const Bytes& frame : port.writes) out.push_back(ReadRequest(frame));
        port.writes.clear();
        return out;
    }
    // Their payloads, as hex.
    QList<QByteArray> Sent() {
        QList<QByteArray> out;
        for (const SentFrame& frame : SentFrames()) out << frame.Text();
        return out;
    }

    // The unit's reply, framed as it would arrive: from `address` with its LRC
    // seeded with `seed` (each UnitId unless given).
    void Reply(const Bytes& payload, int address = -1, int seed = -1) {
        const std::uint8_t id = window.link().UnitId();
        port.Inject(EncodeFrame(ACK, address < 0 ? id : std::uint8_t(address), seed < 0 ? id : std::uint8_t(seed),
                                payload));
    }
    void Reply(const char* hex, int address = -1, int seed = -1) { Reply(Hex(hex), address, seed); }
    // A status reply (0x31, no camera bytes) at pan/tilt degrees, as if it answered a poll.
    void StatusReply(double pan, double tilt, std::uint8_t moveStatus = 0) {
        Bytes p{0x31};
        AppendAngle(p, DegreesToWire(pan));
        AppendAngle(p, DegreesToWire(tilt));
        p.insert(p.end(), {0, 0, moveStatus, 0, 0, 0, 0, 0, 0});
        Reply(p);
    }

    FakeSerialPort port;
    MainWindow window;
};

}  // namespace kvx::test
