// Which device a port opens, and a --device value that cannot be right named
// with why: network endpoints are checked when they are given.
#include <QtTest>

#include "link/device_map.h"
#include "link/network_endpoint.h"

using namespace kvx;

// Runs a DeviceMap and the network endpoint functions through Qt Test, with no device opened. The
// table slots ending in _data supply rows, and the slot of the same name runs once per row with a
// fresh DeviceMap, so no mapping carries over. One table covers parsing of a single COMn=PATH
// value, the other sets up to four sources for port 3 and reads back the winner. The process
// environment is the one state that rows share, so it is restored within each run. The last slot
// calls the endpoint functions directly, without a map.
class TestDeviceMap : public QObject {
    Q_OBJECT
private slots:
    void mapping_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("device");  // empty: refused
        QTest::addColumn<QString>("why");
        QTest::newRow("local device") << "COM2=/dev/ttyUSB0" << "/dev/ttyUSB0" << "";
        QTest::newRow("raw endpoint") << "com3=tcp://10.0.0.5:4001" << "tcp://10.0.0.5:4001" << "";
        QTest::newRow("rfc2217 on IPv6") << "COM1=rfc2217://[::1]:2000" << "rfc2217://[::1]:2000" << "";
        QTest::newRow("unknown scheme") << "COM1=udp://10.0.0.5:4001" << "" << "unknown scheme 'udp'";
        QTest::newRow("no port") << "COM1=tcp://10.0.0.5" << "" << "no port from 1 to 65535";
        // Port 0 gets the same text as a missing port, while 70000 in the next row gets the
        // general form message, although both lie outside 1 to 65535.
        QTest::newRow("port 0") << "COM1=tcp://10.0.0.5:0" << "" << "no port from 1 to 65535";
        QTest::newRow("port too big") << "COM1=tcp://10.0.0.5:70000" << "" << "expected tcp://HOST:PORT";
        QTest::newRow("no host") << "COM1=tcp://:4001" << "" << "no host";
        QTest::newRow("a path behind") << "COM1=tcp://10.0.0.5:4001/x" << "" << "only a host and a port";
        QTest::newRow("port 9") << "COM9=tcp://10.0.0.5:4001" << "" << "outside 1..8";
        // The number is read whole before its range is checked: the message must name 12, not a 1
        // with a stray 2.
        QTest::newRow("two digits") << "COM12=/dev/ttyUSB0" << "" << "port number 12 is outside 1..8";
        QTest::newRow("leading zero") << "COM03=/dev/ttyUSB0" << "/dev/ttyUSB0" << "";
        QTest::newRow("no number") << "COM=/dev/ttyUSB0" << "" << "expected COMn=PATH";
        QTest::newRow("no path") << "COM1=" << "" << "expected COMn=PATH";
        QTest::newRow("no equals sign") << "COM1/dev/ttyUSB0" << "" << "expected COMn=PATH";
        QTest::newRow("another name") << "TTY1=/dev/ttyUSB0" << "" << "expected COMn=PATH";
        // U+0663 is a decimal digit in Unicode, so a digit test that is not limited to 0-9 would
        // take this as COM3.
        QTest::newRow("a digit of another script") << QString::fromUtf8("COM\u0663=/dev/ttyUSB0") << "" << "expected COMn=PATH";
        QTest::newRow("a line end after the path") << "COM2=/dev/ttyUSB0\n" << "/dev/ttyUSB0" << "";
        QTest::newRow("a line end inside") << "COM2=/dev/tty\nUSB0" << "" << "expected COMn=PATH";
        QTest::newRow("an equals sign in the path") << "COM4=/dev/a=b" << "/dev/a=b" << "";
    }
    void mapping() {
        QFETCH(QString, value);
        QFETCH(QString, device);
        QFETCH(QString, why);
        DeviceMap map;
        QString error;
        const bool taken = map.AddMapping(value, &error);
        QCOMPARE(taken, !device.isEmpty());
        if (!taken) {
            // The message has to quote the value exactly as given, line ends included, and then
            // contain the reason. Accepted rows never get here, so their empty reason goes unused.
            QVERIFY2(error.startsWith("--device \"" + value + "\": ") && error.contains(why), qPrintable(error));
            return;
        }
        // Takes the digits between "COM" and the first equals sign: for "COM03=/dev/ttyUSB0" the
        // sign is at index 5, so mid(3, 2) gives "03", which is port 3. A later sign, as in
        // "/dev/a=b", does not matter.
        const int port = value.mid(3, value.indexOf(QLatin1Char('=')) - 3).toInt();
        QCOMPARE(map.DeviceFor(port), device);
        // A mapping must leave other ports on their default, so this looks at port 1, or at port 2
        // when port 1 is the mapped one.
        QCOMPARE(map.DeviceFor(port == 1 ? 2 : 1).startsWith("/dev/ttyS"), true);
    }

    // Which mapping wins: a pick in this run's window, then the command line,
    // then the environment, then a pick kept from an earlier run.
    void order_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("opened");
        QTest::newRow("nothing") << "" << "" << "" << "" << "/dev/ttyS2";
        QTest::newRow("kept") << "" << "" << "" << "/dev/kept" << "/dev/kept";
        QTest::newRow("environment over kept") << "" << "" << "/dev/env" << "/dev/kept" << "/dev/env";
        QTest::newRow("command line over both") << "" << "/dev/given" << "/dev/env" << "/dev/kept" << "/dev/given";
        QTest::newRow("picked over all") << "/dev/picked" << "/dev/given" << "/dev/env" << "/dev/kept" << "/dev/picked";
    }
    void order() {
        QFETCH(QString, picked);
        QFETCH(QString, given);
        QFETCH(QString, environment);
        QFETCH(QString, kept);
        DeviceMap map;
        QString error;
        if (!given.isEmpty()) QVERIFY(map.AddMapping("COM3=" + given, &error));
        // Set after the map is constructed, so a map that read the environment only in its
        // constructor would fail the environment rows.
        if (!environment.isEmpty()) qputenv("KVX400_COM3", environment.toLocal8Bit());
        // Called in every row, also with an empty string, which must count as nothing kept: the
        // first row still expects /dev/ttyS2.
        map.SetKept(3, kept);
        if (!picked.isEmpty()) map.Pick(3, picked);
        const QString opened = map.DeviceFor(3);
        // Must come before the checks below, because a failing check returns from the function and
        // would leave the variable set for later rows.
        qunsetenv("KVX400_COM3");
        QTEST(opened, "opened");
        // Defaults count from zero, so port 4 is ttyS3, and nothing set for port 3 may change it.
        QCOMPARE(map.DeviceFor(4), QString("/dev/ttyS3"));
    }

    void endpointParts() {
        QString error;
        const auto e = ParseNetworkEndpoint("RFC2217://[fe80::1]:2001", &error);
        QVERIFY2(e, qPrintable(error));
        QCOMPARE(e->kind, NetworkEndpoint::Kind::Rfc2217);
        QCOMPARE(e->host, QString("fe80::1"));
        QCOMPARE(e->port, quint16(2001));
        // The host is held without brackets, and HostPort puts them back so that the colons of an
        // IPv6 address stay apart from the one before the port.
        QCOMPARE(e->HostPort(), QString("[fe80::1]:2001"));
        QVERIFY(!IsNetworkDevice("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"));
        QVERIFY(IsNetworkDevice("tcp://x:1"));
        QVERIFY(IsNetworkDevice("x+y.z-1://h:1"));  // any scheme: ParseNetworkEndpoint names it
        // From here on, near misses: a scheme that starts with a digit, an empty scheme, a slash
        // before the "://", and a single slash after the colon.
        QVERIFY(!IsNetworkDevice("1tcp://x:1"));
        QVERIFY(!IsNetworkDevice("://x:1"));
        QVERIFY(!IsNetworkDevice("/dev/a://b"));
        QVERIFY(!IsNetworkDevice("tcp:/x:1"));
    }
};

QTEST_GUILESS_MAIN(TestDeviceMap)
#include "test_device_map.moc"
