// kvx400 as a process: started with Qt's own options and no display set, and
// ended by a signal as Exit ends it: the stop request goes to the online unit,
// the window geometry is saved, and the port and its lock file are released.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "sim/pty_host.h"
#include "support/program_process.h"
#include "sim/unit_frame_parser.h"

using namespace kvx;

namespace {

// The lock files Qt's serial port may leave for a device below /dev.
QStringList LockFilesOf(const QString& device) {
    const QString name = "LCK.." + QString(device).remove(0, 5).replace('/', '_');
    QStringList found;
    for (const char* dir : {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp",
                            "/var/tmp", "/var/lock/lockdev"}) {
        const QString path = QString::fromLatin1(dir) + '/' + name;
        if (QFileInfo::exists(path)) found << path;
    }
    return found;
}

// The program with no display in its environment: each test says on its
// command line which platform it runs on.
struct Program : test::ProgramProcess {
    explicit Program(const QStringList& args, const std::function<void(const QDir&)>& prepare = {})
        : ProgramProcess(args, [&prepare](const QDir& home, QProcessEnvironment& env) {
              for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
              if (prepare) prepare(home);
          }) {}
};

}  // namespace

class TestProgramSignals : public QObject {
    Q_OBJECT
private slots:
    // No display in the environment: -platform offscreen on the command line is
    // what the program uses; the other Qt options are taken as well. The window
    // has loaded once it has made its settings file.
    void qtOptionsWithoutDisplay() {
        Program p({"-platform", "offscreen", "-style", "Fusion", "-session", "10d5e3a7c1_17", "-reverse"});
        QVERIFY(p.process.waitForStarted(5000));
        const QString settings = p.dir.filePath("work/KVX400.BIN");
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(settings) || p.process.state() == QProcess::NotRunning,
                                  qPrintable(p.err), 10000);
        QVERIFY2(p.process.state() == QProcess::Running, qPrintable(p.err));
        p.process.terminate();
        QVERIFY(p.process.waitForFinished(5000));
        QCOMPARE(p.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.process.exitCode(), 0);
    }

    // A named pipe (or a link to one) in place of a file the program opens as
    // it starts, the settings file or the window geometry file (or its lock
    // file, which QSettings opens too): the window comes up online at once,
    // says what it could not use, and ends on a signal as ever; the pipe stays.
    void startsPastAPipe_data() {
        QTest::addColumn<QString>("file");  // under the program's folder
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("said");  // on standard error
        const QString geometry = "window geometry not kept: .*kvx400.conf%1 is not a regular file \\(a named pipe\\)";
        QTest::newRow("settings file") << "work/KVX400.BIN" << false << "";
        QTest::newRow("settings file, a link") << "work/KVX400.BIN" << true << "";
        QTest::newRow("geometry file") << "config/kvx400/kvx400.conf" << false << geometry.arg("");
        QTest::newRow("geometry file, a link") << "config/kvx400/kvx400.conf" << true << geometry.arg("");
        QTest::newRow("geometry lock file") << "config/kvx400/kvx400.conf.lock" << false << geometry.arg("\\.lock");
    }
    void startsPastAPipe() {
        QFETCH(QString, file);
        QFETCH(bool, link);
        QFETCH(QString, said);
        QString error;
        auto host = sim::StartSimulation({}, &error);
        QVERIFY2(host, qPrintable(error));
        QString pipe;
        Program p({"-platform", "offscreen", "--device", "COM1=" + host->SlavePath(), "--connect"},
                  [&](const QDir& dir) {
                      pipe = dir.filePath(link ? "pipe" : file);
                      QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
                      if (link) QVERIFY(QFile::link(pipe, dir.filePath(file)));
                  });
        QVERIFY(p.process.waitForStarted(5000));
        QTRY_VERIFY2_WITH_TIMEOUT(p.Online() || p.process.state() == QProcess::NotRunning, qPrintable(p.err), 15000);
        QVERIFY2(p.process.state() == QProcess::Running, qPrintable(p.err));
        if (!said.isEmpty()) QVERIFY2(p.err.contains(QRegularExpression(said)), qPrintable(p.err));
        QCOMPARE(::kill(pid_t(p.process.processId()), SIGTERM), 0);
        QVERIFY(p.process.waitForFinished(5000));
        QCOMPARE(p.process.exitCode(), 0);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }

    // Online, the unit hears the stop request and the device is free at once;
    // offline, the program ends all the same. The geometry is saved either way.
    void endedBySignal_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("online");
        QTest::newRow("SIGTERM online") << SIGTERM << true;
        QTest::newRow("SIGINT offline") << SIGINT << false;
        QTest::newRow("SIGHUP offline") << SIGHUP << false;
    }
    void endedBySignal() {
        QFETCH(int, signal);
        QFETCH(bool, online);
        QString error;
        auto host = sim::StartSimulation({}, &error);
        QVERIFY2(host, qPrintable(error));
        sim::UnitFrameParser parser;
        std::vector<sim::UnitRequest> frames;
        connect(host.get(), &sim::PtyHost::received, this, [&](const QByteArray& bytes) {
            for (auto& f : parser.Feed({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        std::size_t(bytes.size())}))
                frames.push_back(std::move(f));
        });
        const QString device = host->SlavePath();
        QStringList args{"-platform", "offscreen", "--device", "COM1=" + device};
        if (online) args << "--connect";
        Program p(args);
        QVERIFY(p.process.waitForStarted(5000));
        const QString settings = p.dir.filePath("work/KVX400.BIN");
        QTRY_VERIFY2_WITH_TIMEOUT(
            (online ? p.Online() : QFileInfo::exists(settings)) || p.process.state() == QProcess::NotRunning,
            qPrintable(p.err), 15000);
        QVERIFY2(p.process.state() == QProcess::Running, qPrintable(p.err));
        const std::size_t before = frames.size();
        if (online) {
            QVERIFY2(!LockFilesOf(device).isEmpty(), qPrintable(device));  // where the check below looks
            QVERIFY(before > 0);
        }

        QCOMPARE(::kill(pid_t(p.process.processId()), signal), 0);
        QVERIFY(p.process.waitForFinished(5000));
        QCOMPARE(p.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.process.exitCode(), 0);

        if (online) {
            // The stop request (bit 1 of the poll's control byte) went out after the signal.
            QTRY_VERIFY_WITH_TIMEOUT(frames.size() > before, 2000);
            bool stop = false;
            for (std::size_t i = before; i < frames.size(); ++i)
                stop = stop || (frames[i].payload.size() >= 2 && frames[i].payload[0] == 0x31 &&
                                (frames[i].payload[1] & 0x02) != 0);
            QVERIFY(stop);
        }
        QCOMPARE(frames.empty(), !online);
        QCOMPARE(LockFilesOf(device), QStringList{});
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
        QFile geometry(p.dir.filePath("config/kvx400/kvx400.conf"));
        QVERIFY(geometry.open(QIODevice::ReadOnly));
        QVERIFY(geometry.readAll().contains("geometry"));
    }
};

QTEST_GUILESS_MAIN(TestProgramSignals)
#include "test_program_signals.moc"
