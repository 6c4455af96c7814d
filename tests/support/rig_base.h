#pragma once
// RigBase: what every rig offers over the main window it drives, whatever line
// the window is on (FakeLineRig: a FakeSerialPort; WindowRig: the virtual unit
// over a pseudo-terminal). Controls are found by their objectName:
//   rig.Find<QLabel>("Label2(1)")          // warns when there is no such control
//   rig.Button("StartBut"), rig.Radio("TourSel", 1), rig.Text("Label3")
//   QVERIFY(rig.Click("HexOp1(0)"));        // by hand: shown, its page up by its tab
//   QVERIFY(rig.ClickMenu("MenuBaud", "MenuBPS(2)"));  // a menu item, with the mouse
//   QCOMPARE(rig.State("PMinScroll"), QString("300"));
//   rig.messages.answer = true;             // the message boxes, recorded
// A rig derives from it, builds its MainWindow and hands it to Attach().

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "link/device_map.h"
#include "support/hand.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"

namespace kvx::test {

struct RigBase {
    RigBase() = default;
    RigBase(const RigBase&) = delete;
    RigBase& operator=(const RigBase&) = delete;

    MainWindow& Main() const { return *main_; }
    Link& link() const { return main_->link(); }
    SharedState& shared() const { return main_->Shared(); }
    QTabWidget* Tabs() const { return main_->Tabs(); }
    QString Title() const { return main_->windowTitle(); }

    template <typename T = QWidget>
    T* Find(const QString& name) const {
        T* found = main_->findChild<T*>(name);
        if (!found) qWarning("no control %s", qPrintable(name));
        return found;
    }
    QPushButton* Button(const QString& name) const { return Find<QPushButton>(name); }
    // The option `name(i)`.
    QRadioButton* Radio(const QString& name, int i) const {
        return Find<QRadioButton>(QStringLiteral("%1(%2)").arg(name).arg(i));
    }
    // The caption of the label or button of that name.
    QString Text(const QString& name) const {
        if (auto* l = main_->findChild<QLabel*>(name)) return l->text();
        if (auto* b = main_->findChild<QAbstractButton*>(name)) return b->text();
        qWarning("no label or button %s", qPrintable(name));
        return QStringLiteral("<no %1>").arg(name);
    }

    // The window on screen (exposed); ShowActive() also waits for it to take the keyboard.
    bool Show() const {
        if (main_->isVisible()) return true;
        main_->show();
        return QTest::qWaitForWindowExposed(main_);
    }
    bool ShowActive() const {
        main_->show();
        main_->activateWindow();
        return QTest::qWaitForWindowActive(main_);
    }
    // A click with the mouse on the button, option or check box of that name:
    // the window shown and, for a control on a page, its page brought up by its
    // tab first. False if there is no such control or a hand could not reach it.
    bool Click(const QString& name) const {
        auto* b = Find<QAbstractButton>(name);
        return b && Show() && (!OnSomePage(b) || ClickPageOf(b)) && ClickOption(b);
    }

    // A menu item chosen with the mouse: the menu pops up, the item is clicked.
    bool ClickMenu(const char* menu, const char* item) const {
        auto* m = main_->findChild<QMenu*>(QString::fromLatin1(menu));
        if (!m) return false;
        m->popup(main_->geometry().topLeft());
        if (!QTest::qWaitForWindowExposed(m)) return false;
        // Looked for in the open menu: some items are made as it opens.
        auto* a = main_->findChild<QAction*>(QString::fromLatin1(item));
        if (!a) {
            m->close();
            return false;
        }
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        return !m->isVisible();
    }

    // A control's state as text: a scroll bar's value, a label's or text box's text,
    // "checked"/"unchecked" for a check box or option button.
    QString State(const QString& name) const {
        QObject* o = main_->findChild<QObject*>(name);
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
    DeviceMap devices;
    RecordingMessages messages;

protected:
    ~RigBase() = default;
    QString SettingsPath() const { return dir.filePath(QStringLiteral("KVX400.BIN")); }
    void Attach(MainWindow& window) { main_ = &window; }

private:
    MainWindow* main_ = nullptr;
};

}  // namespace kvx::test
