#pragma once
// SetupRig: the main window on a FakeSerialPort with the link open and the tabs
// enabled, driven tick by tick.
//   SetupRig rig;
//   rig.Click("GetRateBut");
//   QCOMPARE(rig.Tick(), QString("01: 92 80 00 00 00 00 00 00 00"));  // address: payload
//   rig.Reply("92 14 32 1E 00 14 32 1E 00");                          // from UnitId, seeded with it
//   QVERIFY(rig.Choose("HeatOp(1)"));   // an option or check box clicked by hand on its page
// Controls are found by objectName; State() reads any of them as text.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include "codec/frame_codec.h"
#include "setup/factory_password.h"
#include "support/fake_serial_port.h"
#include "support/hand.h"
#include "support/hex.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"

namespace kvx::test {

struct SetupRig {
    SetupRig() : window(port, devices, messages, dir.filePath("KVX400.BIN")) {
        window.link().Open(QStringLiteral("fake"), 9600);
        window.Tabs()->setEnabled(true);
    }

    template <typename T = QWidget>
    T* Find(const QString& name) const {
        T* found = window.findChild<T*>(name);
        if (!found) qFatal("no control named %s", qPrintable(name));
        return found;
    }
    void Click(const QString& name) const { Find<QAbstractButton>(name)->click(); }
    // A click by hand on an option or check box: the window shown, the control's
    // page brought up by its tab, the factory password typed where the page asks
    // for it.
    bool Choose(const QString& name) {
        auto* option = Find<QAbstractButton>(name);
        if (!window.isVisible()) {
            window.show();
            if (!QTest::qWaitForWindowExposed(&window)) return false;
        }
        if (!ClickPageOf(option)) return false;
        auto* password = Find<QLineEdit>(QStringLiteral("PassText"));
        if (!option->isVisible() && password->isVisible()) {
            if (!TypeKeys(password, setup::FactoryPassword()) || !PressKey(password, Qt::Key_Return)) return false;
        }
        return ClickOption(option);
    }
    void Set(const QString& name, int value) const { Find<QScrollBar>(name)->setValue(value); }

    // One poll tick; the frame it wrote as "AA: payload" (address and payload in
    // hex, unstuffed), or "" when it wrote none.
    QString Tick() {
        const std::size_t before = port.writes.size();
        window.link().PollTick();
        if (port.writes.size() == before) return {};
        // The TX line shows a stuffed address as 1B and its own value.
        const QStringList bytes = window.link().TXData().split(' ');
        const QString address = bytes.value(1) == QLatin1String("1B") ? bytes.value(2) : bytes.value(1);
        return address + QStringLiteral(": ") + TxPayload(window.link().TXData()).join(' ');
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

    // A reply from `address` with its LRC seeded with `seed` (both UnitId unless given).
    void Reply(const char* payload, int address = -1, int seed = -1) {
        const std::uint8_t id = window.link().UnitId();
        const auto bytes = Hex(payload);
        port.Inject(EncodeFrame(ACK, address < 0 ? id : std::uint8_t(address), seed < 0 ? id : std::uint8_t(seed),
                                bytes));
    }

    // A control's state as text: a scroll bar's value, a label's or text box's text,
    // "checked"/"unchecked" for a check box or option button.
    QString State(const QString& name) const {
        QObject* o = window.findChild<QObject*>(name);
        if (auto* bar = qobject_cast<QScrollBar*>(o)) return QString::number(bar->value());
        if (auto* label = qobject_cast<QLabel*>(o)) return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(o)) return edit->text();
        if (auto* button = qobject_cast<QAbstractButton*>(o))
            return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        return QStringLiteral("<no control %1>").arg(name);
    }
    // "Name=state" for each name.
    QStringList States(const QStringList& names) const {
        QStringList out;
        for (const QString& n : names) out << n + QLatin1Char('=') + State(n);
        return out;
    }

    QTemporaryDir dir;
    FakeSerialPort port;
    DeviceMap devices;
    RecordingMessages messages;
    MainWindow window;
};

}  // namespace kvx::test
