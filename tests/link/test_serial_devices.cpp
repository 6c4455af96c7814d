// The serial devices as the Port menu and --list-devices show them, named by
// their by-id links, and the watch that lists them again when one comes or
// goes. Device nodes are plain files in a folder of the test's own, the by-id
// links real symbolic links to them.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "link/serial_device_watch.h"
#include "link/serial_devices.h"

using namespace kvx;

namespace {

// A /dev of the test's own: nodes in `dev`, links in `dev/serial/by-id`.
struct Dev {
    QTemporaryDir dir;
    QString Node(const QString& name) const { return dir.filePath(name); }
    QString ById() const { return dir.filePath(QStringLiteral("serial/by-id")); }
    QString Link(const QString& name) const { return ById() + QLatin1Char('/') + name; }
    void AddNode(const QString& name) const {
        QFile f(Node(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    void AddLink(const QString& link, const QString& node) const {
        QVERIFY(QDir().mkpath(ById()));
        QVERIFY(QFile::link(Node(node), Link(link)));
    }
    // Every file "tty*" of the folder is a device the system knows.
    std::vector<SerialDevice> List() const {
        std::vector<SerialDevice> ports;
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("tty*")}, QDir::Files, QDir::Name)) {
            SerialDevice d;
            d.systemLocation = Node(name);
            d.description = QStringLiteral("adapter ") + name;
            ports.push_back(d);
        }
        return NameSerialDevices(std::move(ports), ById());
    }
    QStringList Paths() const {
        QStringList out;
        for (const SerialDevice& d : List()) out << d.path.mid(dir.path().size() + 1);
        return out;
    }
};

QStringList Paths(const std::vector<SerialDevice>& devices, const QString& root) {
    QStringList out;
    for (const SerialDevice& d : devices) out << d.path.mid(root.size() + 1);
    return out;
}

}  // namespace

class TestSerialDevices : public QObject {
    Q_OBJECT
private slots:
    // Nodes and links as "name" and "link>node"; the names the devices are listed by, in order.
    void naming_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("nodes only, by node") << QStringList{"ttyUSB1", "ttyS0", "ttyUSB0"}
                                             << QStringList{"ttyS0", "ttyUSB0", "ttyUSB1"};
        QTest::newRow("a by-id name first, in place of its node")
            << QStringList{"ttyS0", "ttyUSB0", "usb-FTDI_FT232R_A1-if00-port0>ttyUSB0"}
            << QStringList{"serial/by-id/usb-FTDI_FT232R_A1-if00-port0", "ttyS0"};
        QTest::newRow("by-id names in their order")
            << QStringList{"ttyUSB0", "ttyACM0", "usb-Prolific_X-if00-port0>ttyUSB0", "usb-Arduino_Y-if00>ttyACM0"}
            << QStringList{"serial/by-id/usb-Arduino_Y-if00", "serial/by-id/usb-Prolific_X-if00-port0"};
        QTest::newRow("a link to no listed device leaves the nodes as they are")
            << QStringList{"ttyUSB0", "other", "usb-Gone-port0>other"} << QStringList{"ttyUSB0"};
    }
    void naming() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, listed);
        Dev dev;
        for (const QString& f : files) {
            if (f.contains('>')) dev.AddLink(f.section('>', 0, 0), f.section('>', 1));
            else dev.AddNode(f);
        }
        QCOMPARE(dev.Paths(), listed);
        for (const SerialDevice& d : dev.List()) QCOMPARE(d.HasStableName(), d.path.contains("by-id"));
    }

    void lines_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("vidPid");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("line");
        QTest::newRow("a USB adapter") << "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0" << "FTDI" << "A1"
                                       << "0403:6001" << "usb-FTDI_FT232R_A1-if00-port0  FT232R USB UART  0403:6001"
                                       << "/dev/ttyUSB0\tFT232R USB UART\tFTDI\tserial A1\t0403:6001\t"
                                          "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0";
        QTest::newRow("a port on the board") << "/dev/ttyUSB0" << "" << "" << ""
                                             << "/dev/ttyUSB0  FT232R USB UART" << "/dev/ttyUSB0\tFT232R USB UART";
    }
    void lines() {
        QFETCH(QString, path);
        SerialDevice d;
        d.path = path;
        d.systemLocation = QStringLiteral("/dev/ttyUSB0");
        d.description = QStringLiteral("FT232R USB UART");
        QFETCH(QString, manufacturer);
        QFETCH(QString, serial);
        QFETCH(QString, vidPid);
        d.manufacturer = manufacturer;
        d.serialNumber = serial;
        d.vidPid = vidPid;
        QTEST(d.Caption(), "caption");
        QTEST(d.ListLine(), "line");
    }

    void sameDevice() {
        Dev dev;
        dev.AddNode("ttyUSB0");
        dev.AddNode("ttyUSB1");
        dev.AddLink("usb-A-port0", "ttyUSB0");
        QVERIFY(SameDevice(dev.Link("usb-A-port0"), dev.Node("ttyUSB0")));
        QVERIFY(!SameDevice(dev.Link("usb-A-port0"), dev.Node("ttyUSB1")));
        QVERIFY(SameDevice("tcp://10.0.0.5:4001", "tcp://10.0.0.5:4001"));
        QVERIFY(!SameDevice("/dev/serial/by-id/usb-unplugged", "/dev/ttyUSB0"));
    }

    // An adapter plugged in: udev makes the node, then the by-id folder (the
    // first time) and the link in it; pulled out, they go. The list follows,
    // one change for each, and nothing is listed while nothing changes.
    void watchFollowsPlugging() {
        Dev dev;
        int looks = 0;
        SerialDeviceWatch watch([&] { ++looks; return dev.List(); },
                                {dev.dir.path(), dev.dir.filePath("serial"), dev.ById()});
        QCOMPARE(watch.Devices().size(), std::size_t(0));
        QCOMPARE(watch.Watched(), QStringList{dev.dir.path()});
        QSignalSpy changed(&watch, &SerialDeviceWatch::changed);

        dev.AddNode("ttyUSB0");
        dev.AddLink("usb-FTDI_A1-if00-port0", "ttyUSB0");
        QTRY_COMPARE_WITH_TIMEOUT(Paths(watch.Devices(), dev.dir.path()),
                                  QStringList{"serial/by-id/usb-FTDI_A1-if00-port0"}, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(watch.Watched().size(), 3, 5000);

        // A second adapter's link, made where the folder is already watched.
        dev.AddNode("ttyUSB1");
        dev.AddLink("usb-FTDI_B2-if00-port0", "ttyUSB1");
        QTRY_COMPARE_WITH_TIMEOUT(watch.Devices().size(), std::size_t(2), 5000);

        QVERIFY(QFile::remove(dev.Link("usb-FTDI_A1-if00-port0")));
        QVERIFY(QFile::remove(dev.Node("ttyUSB0")));
        QTRY_COMPARE_WITH_TIMEOUT(Paths(watch.Devices(), dev.dir.path()),
                                  QStringList{"serial/by-id/usb-FTDI_B2-if00-port0"}, 5000);
        const int changes = int(changed.count());
        QVERIFY2(changes >= 3 && changes <= 5, qPrintable(QString::number(changes)));

        // Something else in the folder: looked at, but the list is the same.
        const int before = looks;
        QFile other(dev.Node("random"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(looks > before, 5000);
        QCOMPARE(int(changed.count()), changes);
        // Idle: no look at all in ten settle times.
        const int idle = looks;
        QTest::qWait(10 * SerialDeviceWatch::kSettleMs);
        QCOMPARE(looks, idle);
    }
};

QTEST_GUILESS_MAIN(TestSerialDevices)
#include "test_serial_devices.moc"
