#pragma once
// Presets: the main window on a fake port (FakeLineRig) for the "Presets"
// page, with replies that fill the table and the hand to click it.
//   Presets w;
//   QVERIFY(w.Show());        // on screen at the page, chosen by its tab
//   w.Fill();                 // replies 0..31, each preset different
//   QVERIFY(ClickRow(w.List(), 3));

#include <QListWidget>
#include <QtTest>

#include <array>
#include <functional>
#include <vector>

#include "codec/angle_text.h"
#include "codec/byte_utils.h"
#include "presets/preset_table.h"
#include "support/fake_line_rig.h"
#include "support/hand.h"
#include "widgets/led_display.h"

namespace kvx::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Record(std::uint8_t code, int n, std::int32_t pan, std::int32_t tilt, std::array<std::uint8_t, 4> lens = {}) {
    Bytes out{code, std::uint8_t(n)};
    AppendAngle(out, pan);
    AppendAngle(out, tilt);
    out.insert(out.end(), lens.begin(), lens.end());
    return out;
}

// A record that differs from preset to preset.
inline Bytes Distinct(std::uint8_t code, int n) {
    return Record(code, n, 100 * n + 1, -50 * n, {std::uint8_t(n), std::uint8_t(n + 1), 0, 255});
}

inline const QByteArray kPoll = "31 00 00 00 00 00 00 00";

struct Presets : FakeLineRig {
    // The window on screen at the "Presets" page, chosen by its tab.
    bool Show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window) && ClickTab(window.Tabs(), 2) && List()->isVisible();
    }
    QListWidget* List() { return Find<QListWidget>(QStringLiteral("PresetList")); }
    PresetTable& Table() { return *window.features().Find<PresetTable>(); }
    double Led(const char* name) { return Find<LedDisplay>(QString::fromLatin1(name))->value(); }
    QStringList Lines() {
        QStringList out;
        for (int i = 0; i < List()->count(); ++i) out << List()->item(i)->text();
        return out;
    }
    // Soft limits of +-170 and +-80 degrees, which bound the entry.
    void Limits() {
        for (const char* reply : {"81 00 68 42 00", "81 01 98 BD FF", "81 02 40 1F 00", "81 03 C0 E0 FF"}) Reply(reply);
    }
    // Replies 0..31 as if a reload had run.
    void Fill() {
        for (int n = 0; n < kPresetCount; ++n) Reply(Distinct(0x40, n));
    }
    // Answers a running reload: 32 requests in 32 ticks, then the slot wait.
    bool AnswerReload(const std::function<Bytes(int)>& reply) {
        for (int n = 0; n < kPresetCount; ++n) {
            Tick();
            const auto sent = Sent();
            if (sent != QList<QByteArray>{ToHex(Bytes{0x40, std::uint8_t(n)})}) {
                qWarning() << "request" << n << "was" << sent;
                return false;
            }
            Reply(reply(n));
        }
        Tick();  // the slot wait: no poll
        return Sent().isEmpty();
    }
};

}  // namespace kvx::test
