#pragma once
// SetupRig: the main window on a FakeSerialPort with the link open and the tabs
// enabled (FakeLineRig), driven tick by tick; the frames read back by the codec.
//   SetupRig rig;
//   rig.Click("GetRateBut");            // the button's click(), the window not shown
//   QCOMPARE(rig.Tick(), QString("01: 92 80 00 00 00 00 00 00 00"));  // address: payload
//   rig.Reply("92 14 32 1E 00 14 32 1E 00");                          // from UnitId, seeded with it
//   QVERIFY(rig.Choose("HeatOp(1)"));   // an option or check box clicked by hand on its page
// Controls are found by objectName; State() reads any of them as text. Tick()
// and Click() here differ from FakeLineRig's and RigBase's: the address leads
// the payload, and the click is the button's own.

#include <QLineEdit>
#include <QScrollBar>

#include "fleet/factory_password.h"
#include "support/fake_line_rig.h"
#include "support/hand.h"

namespace kvx::test {

struct SetupRig : FakeLineRig {
    void Click(const QString& name) const { Find<QAbstractButton>(name)->click(); }
    // A click by hand on an option or check box: the window shown, the control's
    // page brought up by its tab, the factory password typed where the page asks
    // for it.
    bool Choose(const QString& name) {
        auto* option = Find<QAbstractButton>(name);
        if (!option || !Show() || !ClickPageOf(option)) return false;
        auto* password = Find<QLineEdit>(QStringLiteral("PassText"));
        if (!option->isVisible() && password->isVisible()) {
            if (!TypeKeys(password, setup::FactoryPassword()) || !PressKey(password, Qt::Key_Return)) return false;
        }
        return ClickOption(option);
    }
    void Set(const QString& name, int value) const { Find<QScrollBar>(name)->setValue(value); }
    // The factory password typed into PassText and entered with Return, as
    // the operator unlocks the "Factory" page; whether it is unlocked.
    bool Unlock() const {
        auto* password = Find<QLineEdit>(QStringLiteral("PassText"));
        QTest::keyClicks(password, setup::FactoryPassword());
        QTest::keyClick(password, Qt::Key_Return);
        return Find(QStringLiteral("FactoryContent"))->isEnabled();
    }

    // One poll tick; the frame it wrote as "AA: payload" (address and payload in
    // hex, unstuffed), or "" when it wrote none.
    QString Tick() {
        const std::optional<SentFrame> frame = TickFrame();
        if (!frame) return {};
        if (!frame->readable) return QString::fromLatin1(frame->Text());
        return QString::fromLatin1(ToHex({frame->address}) + ": " + frame->Text());
    }
    // The frames of ticks until one is a poll (that poll not included).
    QStringList Commands() {
        QStringList out;
        for (int i = 0; i < 50; ++i) {
            const QString frame = Tick();
            if (frame.mid(4, 2) == QLatin1String("31")) break;
            out << frame;
        }
        return out;
    }
};

}  // namespace kvx::test
