// The six-byte settings file: creation, reading, short and odd files.
#include <QTemporaryDir>
#include <QtTest>

#include "status/settings_file.h"

using namespace kvx;

class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void firstRunCreatesTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(kSettingsFileName);
        QCOMPARE(LoadSettingsFile(path), (PortSettings{1, 9600}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().toHex(' '), QByteArray("01 00 80 25 00 00"));
    }

    void contents_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("repairedPort");
        QTest::addColumn<int>("repairedBaud");
        QTest::newRow("COM3 19200") << QByteArray::fromHex("0300004b0000") << 3 << 19200 << 3 << 19200;
        QTest::newRow("port 9 baud 0") << QByteArray::fromHex("090000000000") << 9 << 0 << 1 << 9600;
        QTest::newRow("baud 4800 kept") << QByteArray::fromHex("0200c0120000") << 2 << 4800 << 2 << 4800;
        QTest::newRow("negative port") << QByteArray::fromHex("ffff80250000") << -1 << 9600 << 1 << 9600;
        QTest::newRow("3 bytes") << QByteArray::fromHex("040080") << 4 << 0 << 4 << 9600;
        QTest::newRow("1 byte") << QByteArray::fromHex("05") << 0 << 0 << 1 << 9600;
        QTest::newRow("empty") << QByteArray() << 0 << 0 << 1 << 9600;
        QTest::newRow("longer file") << QByteArray::fromHex("0500802500001234") << 5 << 9600 << 5 << 9600;
    }
    void contents() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, port);
        QFETCH(int, baud);
        QFETCH(int, repairedPort);
        QFETCH(int, repairedBaud);
        QTemporaryDir dir;
        const QString path = dir.filePath(kSettingsFileName);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const PortSettings s = LoadSettingsFile(path);
        QCOMPARE(int(s.PortNumber), port);
        QCOMPARE(s.BaudRate, baud);
        QCOMPARE(Repaired(s), (PortSettings{std::int16_t(repairedPort), repairedBaud}));
        // Reading never rewrites the file.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    void unreadableFileGivesDefaults() {
        QTemporaryDir dir;
        const QString path = dir.filePath(kSettingsFileName);
        QVERIFY(QDir(dir.path()).mkdir(kSettingsFileName));  // a directory in its place
        QCOMPARE(Repaired(LoadSettingsFile(path)), (PortSettings{1, 9600}));
        QVERIFY(!WriteSettingsFile(path, PortSettings{2, 9600}));
    }

    void title() {
        QCOMPARE(WindowTitle(PortSettings{1, 9600}, " Offline"),
                 QString("KVX-400 Remote Control Emulator Ver 2.00 Using COM1 At 9600 Offline"));
        QCOMPARE(WindowTitle(PortSettings{3, 19200}, ""),
                 QString("KVX-400 Remote Control Emulator Ver 2.00 Using COM3 At 19200"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
