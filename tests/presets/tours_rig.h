#pragma once
// ToursRig: the main window on a FakeSerialPort that is open but not polled, on
// the "Tours" page, on screen for the hand (support/hand.h). Each Tick() is one
// Timer2 tick and returns the frame it wrote; Reply() feeds one reply from the unit.
//   ToursRig r;
//   QVERIFY(ClickOption(r.Radio("TourSel", 1)));
//   QCOMPARE(r.NextCommand(), QByteArray("56 01"));
//   r.Reply("56 01 00");

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "codec/frame_codec.h"
#include "presets/tours.h"
#include "support/fake_serial_port.h"
#include "support/hand.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"

namespace kvx::test {

struct ToursRig {
    using Bytes = std::vector<std::uint8_t>;

    ToursRig() : window(port, devices, messages, dir.filePath("KVX400.BIN")) {
        window.link().Open(QStringLiteral("fake"), 9600);
        // Waits end by their replies here, not by a time-out of a slow machine.
        window.link().SetReplyTimeout(60000);
        window.Tabs()->setEnabled(true);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window) && ClickTab(window.Tabs(), 3);
        tours = window.features().Find<Tours>();
    }
    ~ToursRig() {
        window.link().Close();
        // Hidden while the features still live: the jog pads act on the window's
        // deactivation, which a shown window goes through as it is destroyed.
        window.hide();
    }

    template <typename T>
    T* Find(const QString& name) const {
        return window.findChild<T*>(name);
    }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(QLatin1String(name)); }
    QRadioButton* Radio(const char* name, int i) const {
        return Find<QRadioButton>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
    }
    QListWidget* ScriptList() const { return Find<QListWidget>(QStringLiteral("ScriptList")); }
    QListWidget* ScriptPreList() const { return Find<QListWidget>(QStringLiteral("ScriptPreList")); }

    // The payload of the frame written at this tick, as hex ("31 00 ..." for a poll).
    QByteArray Tick() {
        const auto before = port.writes.size();
        window.link().PollTick();
        if (port.writes.size() == before) return {};
        return ToHex(Payload(port.writes.back()));
    }
    // Ticks until a frame other than a poll goes out (at most `limit` ticks).
    QByteArray NextCommand(int limit = 5) {
        for (int i = 0; i < limit; ++i) {
            const QByteArray f = Tick();
            if (!f.startsWith("31 ")) return f;
        }
        return "none";
    }
    void Reply(const char* hex) {
        const std::uint8_t id = window.link().UnitId();
        port.Inject(EncodeFrame(ACK, id, id, Hex(hex)));
    }
    static Bytes Payload(const Bytes& frame) {
        Bytes out;  // address, payload, LRC
        for (std::size_t i = 1; i + 1 < frame.size(); ++i)
            out.push_back(frame[i] == ESC && i + 2 < frame.size() ? std::uint8_t(frame[++i] & 0x7F) : frame[i]);
        return Bytes(out.begin() + 1, out.end() - 1);
    }
    QStringList Lines() const {
        QStringList out;
        for (int i = 0; i < ScriptList()->count(); ++i) out << ScriptList()->item(i)->text();
        return out;
    }
    // Tour `tour` read with `entries` (hex "A B" each) through its selection.
    void LoadTour(int tour, const QStringList& entries) {
        QVERIFY(ClickOption(Radio("TourSel", tour)));
        QCOMPARE(NextCommand(), QByteArray("56 0") + QByteArray::number(tour));
        const auto hex = [](qsizetype v) { return QByteArray::number(v, 16).rightJustified(2, '0').toUpper(); };
        Reply(("56 " + hex(tour) + ' ' + hex(entries.size())).constData());
        for (int n = 0; n < entries.size(); ++n) {
            const QByteArray request = "51 " + hex(tour) + ' ' + hex(n);
            QCOMPARE(Tick(), request);
            Reply((request + ' ' + entries[n].toLatin1()).constData());
        }
    }
    void OfferPresets(int count) {
        QStringList lines;
        for (int i = 0; i < count; ++i) lines << QStringLiteral("%1   0.00    0.00").arg(i, 4);
        tours->EnterToursPage(lines);
    }

    QTemporaryDir dir;
    FakeSerialPort port;
    DeviceMap devices;
    RecordingMessages messages;
    MainWindow window;
    Tours* tours = nullptr;
    bool exposed = false;
};

}  // namespace kvx::test
