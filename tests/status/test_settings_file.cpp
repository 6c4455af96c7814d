// The six-byte settings file: creation, reading, short and odd files, and
// things that are not regular files standing under its name.
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "status/settings_file.h"

using namespace kvx;

namespace {
// Runs fn on a thread of its own and says whether it returned within a second.
// If it did not (blocked opening a named pipe), the pipe is opened for writing
// and closed again, which lets it go on, so the test ends either way.
template <class Fn>
bool ReturnsAtOnce(Fn fn, const QString& pipe = QString()) {
    auto done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::seconds(1)) == std::future_status::ready) return true;
    if (!pipe.isEmpty()) {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    done.wait();
    return false;
}
}  // namespace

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
        // No serial port runs at a negative rate; one the menu lacks is kept.
        QTest::newRow("negative baud") << QByteArray::fromHex("020080daffff") << 2 << -9600 << 2 << 9600;
        QTest::newRow("random bytes") << QByteArray::fromHex("0700aafd6cdb") << 7 << -613614166 << 7 << 9600;
        QTest::newRow("baud 1234567 kept") << QByteArray::fromHex("030087d61200") << 3 << 1234567 << 3 << 1234567;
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

    // Whatever a file holds, the repaired values are a port of the menu and a
    // rate a port can run, and reading leaves the file as it was.
    void randomFiles() {
        QTemporaryDir dir;
        const QString path = dir.filePath(kSettingsFileName);
        std::mt19937 rng(2024);
        for (int n = 0; n < 500; ++n) {
            QByteArray bytes(int(rng() % 10), '\0');
            for (auto& b : bytes) b = char(rng());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
            const PortSettings s = Repaired(LoadSettingsFile(path));
            QVERIFY2(s.PortNumber >= 1 && s.PortNumber <= 8, bytes.toHex().constData());
            QVERIFY2(s.BaudRate > 0, bytes.toHex().constData());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), bytes);
        }
    }

    // Not a regular file under the name: nothing is read or written, at once,
    // and the defaults hold in memory. A link to a regular file is read through.
    void notARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("directory") << "directory";
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("link to a named pipe") << "link to pipe";
        QTest::newRow("link to a device") << "link to device";
        QTest::newRow("dangling link") << "dangling link";
    }
    void notARegularFile() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(kSettingsFileName);
        const QString pipe = dir.filePath("pipe");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        if (kind == "directory") QVERIFY(QDir(dir.path()).mkdir(kSettingsFileName));
        if (kind == "pipe") QVERIFY(QFile::rename(pipe, path));
        if (kind == "link to pipe") QVERIFY(QFile::link(pipe, path));
        if (kind == "link to device") QVERIFY(QFile::link("/dev/zero", path));
        if (kind == "dangling link") QVERIFY(QFile::link(dir.filePath("elsewhere"), path));
        const QString blocking = kind.contains("pipe") ? path : QString();

        PortSettings loaded{5, 5};
        QVERIFY(ReturnsAtOnce([&] { loaded = LoadSettingsFile(path); }, blocking));
        QCOMPARE(Repaired(loaded), (PortSettings{1, 9600}));
        QVERIFY(!QFileInfo::exists(dir.filePath("elsewhere")));  // start-up wrote nothing
        bool written = true;
        QVERIFY(ReturnsAtOnce([&] { written = WriteSettingsFile(path, PortSettings{2, 9600}); }));
        if (kind == "dangling link") {
            // Only a menu click writes, and then through the link like any file.
            QVERIFY(written);
            QCOMPARE(Repaired(LoadSettingsFile(path)), (PortSettings{2, 9600}));
            return;
        }
        QVERIFY(!written);
        QVERIFY(kind != "directory" || QFileInfo(path).isDir());
        QVERIFY(kind != "pipe" || !QFileInfo(path).isFile());  // still the pipe
    }

    void linkToARegularFileIsRead() {
        QTemporaryDir dir;
        const QString target = dir.filePath("settings");
        QVERIFY(WriteSettingsFile(target, PortSettings{6, 38400}));
        const QString path = dir.filePath(kSettingsFileName);
        QVERIFY(QFile::link(target, path));
        QCOMPARE(LoadSettingsFile(path), (PortSettings{6, 38400}));
        QVERIFY(WriteSettingsFile(path, PortSettings{7, 57600}));
        QCOMPARE(LoadSettingsFile(target), (PortSettings{7, 57600}));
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
