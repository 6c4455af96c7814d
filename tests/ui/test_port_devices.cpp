// The serial devices in the Port menu: listed with their by-id names first,
// listed again as adapters come and go, and a pick makes the current port open
// that device, kept in the user's settings (KVX400.BIN keeps its six bytes).
// Device nodes are files of the test's own folder, by-id names real links to
// them; the end-to-end case links a by-id name to the virtual unit's line.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "link/serial_device_watch.h"
#include "support/fake_line_rig.h"
#include "support/window_rig.h"
#include "ui/link_status_bar.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Adapters as udev shows them: a node and a by-id link to it. A node may be
// another file (a pseudo-terminal), which is then only linked.
struct Adapters {
    QTemporaryDir dir;
    QString ById() const { return dir.filePath(QStringLiteral("serial/by-id")); }
    QString Link(const QString& name) const { return ById() + QLatin1Char('/') + name; }
    QStringList nodes;  // what the system lists
    mutable int looks = 0;  // times it was listed
    void Plug(const QString& link, const QString& node) {
        QVERIFY(QDir().mkpath(ById()));
        QString target = node;
        if (!node.startsWith('/')) {
            target = dir.filePath(node);
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        nodes << target;
        QVERIFY(QFile::link(target, Link(link)));
    }
    void Unplug(const QString& link) {
        nodes.removeAll(QFileInfo(Link(link)).symLinkTarget());
        QVERIFY(QFile::remove(Link(link)));
    }
    std::unique_ptr<SerialDeviceWatch> Watch() const {
        return std::make_unique<SerialDeviceWatch>(
            [this] {
                ++looks;
                std::vector<SerialDevice> ports;
                for (const QString& n : nodes) {
                    SerialDevice d;
                    d.systemLocation = n;
                    d.description = QStringLiteral("FT232R USB UART");
                    d.vidPid = QStringLiteral("0403:6001");
                    ports.push_back(d);
                }
                return NameSerialDevices(std::move(ports), ById());
            },
            QStringList{dir.path(), dir.filePath(QStringLiteral("serial")), ById()});
    }
};

QStringList Items(const RigBase& rig) {
    QStringList out;
    auto* menu = rig.Main().findChild<QMenu*>(QStringLiteral("MenuPort"));
    for (QAction* a : menu->actions())
        if (a->objectName().startsWith("MenuDevice") || a->objectName() == "MenuNoDevices")
            out << QStringLiteral("%1%2 %3").arg(a->isChecked() ? "*" : "", a->objectName(), a->text());
    return out;
}

// The Port menu opened with the mouse's hand and shut again with Escape; its
// items as they were while it was open.
QStringList OpenPortMenu(const RigBase& rig) {
    auto* menu = rig.Main().findChild<QMenu*>(QStringLiteral("MenuPort"));
    menu->popup(rig.Main().geometry().topLeft());
    if (!QTest::qWaitForWindowExposed(menu)) return {"not shown"};
    const QStringList items = Items(rig);
    QTest::keyClick(menu, Qt::Key_Escape);
    return menu->isVisible() ? QStringList{"not shut"} : items;
}

QAction* Action(const RigBase& rig, const char* name) { return rig.Main().findChild<QAction*>(QString::fromLatin1(name)); }

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toHex(' ') : QByteArray("missing");
}

}  // namespace

class TestPortDevices : public QObject {
    Q_OBJECT
private slots:
    // Plugged in, pulled out: the menu follows within a moment, between
    // COM1..COM8 and the items after them.
    void menuFollowsAdapters() {
        FakeLineRig rig(FakeLine::AsStarted);
        QCOMPARE(Items(rig), QStringList{"MenuNoDevices No serial devices found"});
        QVERIFY(!Action(rig, "MenuNoDevices")->isEnabled());
        Adapters adapters;
        rig.Main().PortDevices().SetWatch([&adapters] { return adapters.Watch(); });
        adapters.Plug("usb-FTDI_FT232R_B2-if00-port0", "ttyUSB0");
        // Nothing is listed while the menu has not been open; it opens listed.
        QTest::qWait(2 * SerialDeviceWatch::kSettleMs);
        QCOMPARE(adapters.looks, 0);
        QCOMPARE(OpenPortMenu(rig),
                 QStringList{"MenuDevice(0) usb-FTDI_FT232R_B2-if00-port0  FT232R USB UART  0403:6001"});
        QCOMPARE(adapters.looks, 1);
        // From then on it follows the adapters, shut or open.
        adapters.Plug("usb-FTDI_FT232R_A1-if00-port0", "ttyUSB1");
        QTRY_COMPARE_WITH_TIMEOUT(Items(rig),
                                  (QStringList{"MenuDevice(0) usb-FTDI_FT232R_A1-if00-port0  FT232R USB UART  0403:6001",
                                               "MenuDevice(1) usb-FTDI_FT232R_B2-if00-port0  FT232R USB UART  0403:6001"}),
                                  5000);
        auto* menu = rig.Main().findChild<QMenu*>(QStringLiteral("MenuPort"));
        const QList<QAction*> all = menu->actions();
        QVERIFY(all.indexOf(Action(rig, "MenuDevice(0)")) > all.indexOf(Action(rig, "MenuCOM(8)")));
        QVERIFY(all.indexOf(Action(rig, "MenuDevice(1)")) < all.indexOf(Action(rig, "MenuReconnect")));
        QVERIFY(Action(rig, "MenuDevice(0)")->statusTip().contains(adapters.Link("usb-FTDI_FT232R_A1-if00-port0")));

        adapters.Unplug("usb-FTDI_FT232R_A1-if00-port0");
        QTRY_COMPARE_WITH_TIMEOUT(
            Items(rig), QStringList{"MenuDevice(0) usb-FTDI_FT232R_B2-if00-port0  FT232R USB UART  0403:6001"}, 5000);
        adapters.Unplug("usb-FTDI_FT232R_B2-if00-port0");
        QTRY_COMPARE_WITH_TIMEOUT(Items(rig), QStringList{"MenuNoDevices No serial devices found"}, 5000);
        QVERIFY(all.indexOf(Action(rig, "MenuNoDevices")) < all.indexOf(Action(rig, "MenuReconnect")));
    }

    // A pick maps the port checked above, says so on its item, and is kept for
    // the next run in the user's settings; the settings file is untouched in
    // form. The next run finds it.
    void pickIsKeptForThePort() {
        Adapters adapters;
        adapters.Plug("usb-FTDI_FT232R_A1-if00-port0", "ttyUSB0");
        adapters.Plug("usb-FTDI_FT232R_B2-if00-port0", "ttyUSB1");
        QTemporaryDir config;
        const QString store = config.filePath("kvx400.conf");
        const QString a1 = adapters.Link("usb-FTDI_FT232R_A1-if00-port0");
        {
            FakeLineRig rig(FakeLine::AsStarted);
            QSettings settings(store, QSettings::IniFormat);
            rig.Main().SetDeviceStore(&settings);
            rig.Main().PortDevices().SetWatch([&adapters] { return adapters.Watch(); });
            QVERIFY(rig.ClickMenu("MenuPort", "MenuCOM(3)"));
            QCOMPARE(Items(rig).filter("*"), QStringList{});
            QVERIFY(rig.ClickMenu("MenuPort", "MenuDevice(0)"));
            QCOMPARE(rig.Main().Devices().DeviceFor(3), a1);
            QCOMPARE(rig.Main().Devices().DeviceFor(2), QString("/dev/ttyS1"));
            QCOMPARE(Action(rig, "MenuCOM(3)")->statusTip(), "COM3 opens " + a1);
            QCOMPARE(Items(rig).filter("*").size(), 1);
            QVERIFY(Items(rig).filter("*").front().startsWith("*MenuDevice(0)"));
            // Another port: its own device, so the pick's item is no longer checked.
            QVERIFY(rig.ClickMenu("MenuPort", "MenuCOM(2)"));
            QCOMPARE(Items(rig).filter("*"), QStringList{});
            QCOMPARE(FileBytes(rig.dir.filePath("KVX400.BIN")), QByteArray("02 00 80 25 00 00"));
        }
        QCOMPARE(QSettings(store, QSettings::IniFormat).value("PortDevices/COM3").toString(), a1);
        {
            FakeLineRig rig(FakeLine::AsStarted);
            QSettings settings(store, QSettings::IniFormat);
            rig.Main().SetDeviceStore(&settings);
            QCOMPARE(rig.Main().Devices().DeviceFor(3), a1);
            QCOMPARE(Action(rig, "MenuCOM(3)")->statusTip(), "COM3 opens " + a1);
        }
    }

    // End to end: a by-id name of the virtual unit's line, picked in the menu,
    // is what Start opens, and the window goes online on it.
    void startOpensThePick() {
        WindowRig rig({}, [](DeviceMap&, const sim::PtyHost&) {});
        QVERIFY(rig.host);
        Adapters adapters;
        adapters.Plug("usb-Virtual_Unit_0001-if00-port0", rig.host->SlavePath());
        rig.Main().PortDevices().SetWatch([&adapters] { return adapters.Watch(); });
        QVERIFY(rig.ClickMenu("MenuPort", "MenuDevice(0)"));
        const QString link = adapters.Link("usb-Virtual_Unit_0001-if00-port0");
        QCOMPARE(rig.Main().Devices().DeviceFor(1), link);
        QVERIFY(rig.GoOnline());
        const QString status = rig.window->features().StatusBar()->Text();
        QVERIFY2(status.startsWith("Online | " + link + " at 9600"), qPrintable(status));
    }
};

QTEST_MAIN(TestPortDevices)
#include "test_port_devices.moc"
