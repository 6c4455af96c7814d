#pragma once
// FeatureWindow: the main window with every feature on a FakeSerialPort that is
// open and the pages enabled, as once online, but no poll timer running: the
// test gives the ticks itself.
//   FeatureWindow w;
//   w.Find<QPushButton>("SetSLBut(2)")->click();
//   w.Tick();                                   // the slot: the frame goes out
//   QCOMPARE(w.Sent(), (QList<QByteArray>{"81 02"}));  // payloads since the last call
//   w.Reply("81 02 10 27 00");                  // the unit's answer, framed
// Link the test with kvx_ui and kvx_test_support.

#include <QByteArray>
#include <QList>
#include <QTabWidget>
#include <QTemporaryDir>

#include <vector>

#include "codec/frame_codec.h"
#include "support/fake_serial_port.h"
#include "support/hex.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"

namespace kvx::test {

struct FeatureWindow {
    FeatureWindow() : window(port, devices, messages, dir.filePath(QStringLiteral("KVX400.BIN"))) {
        window.link().Open(QStringLiteral("fake"), 9600);
        window.Tabs()->setEnabled(true);
    }
    ~FeatureWindow() { window.link().Close(); }

    Link& link() { return window.link(); }
    SharedState& shared() { return window.Shared(); }
    template <typename T>
    T* Find(const QString& name) const {
        auto* w = window.findChild<T*>(name);
        if (!w) qWarning() << "no control" << name;
        return w;
    }

    // One tick of Timer2: the poll, or the slot of the first waiting command.
    void Tick() { window.link().PollTick(); }
    // The unit's reply, framed as it would arrive.
    void Reply(const std::vector<std::uint8_t>& payload) {
        port.Inject(EncodeFrame(ACK, window.link().UnitId(), window.link().UnitId(), payload));
    }
    void Reply(const char* hex) { Reply(Hex(hex)); }

    // The payloads of the frames written since the last call, as hex.
    QList<QByteArray> Sent() {
        QList<QByteArray> out;
        for (const auto& frame : port.writes) out << ToHex(Unframe(frame));
        port.writes.clear();
        return out;
    }

    // STX | addr | payload | LRC | ETX, unstuffed, to the payload.
    static std::vector<std::uint8_t> Unframe(const std::vector<std::uint8_t>& frame) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 1; i + 1 < frame.size(); ++i) {
            if (frame[i] == ESC && i + 2 < frame.size()) {
                bytes.push_back(static_cast<std::uint8_t>(frame[++i] & 0x7F));
            } else {
                bytes.push_back(frame[i]);
            }
        }
        if (bytes.size() < 2) return {};
        return {bytes.begin() + 1, bytes.end() - 1};
    }

    QTemporaryDir dir;
    FakeSerialPort port;
    DeviceMap devices;
    RecordingMessages messages;
    MainWindow window;
};

}  // namespace kvx::test
