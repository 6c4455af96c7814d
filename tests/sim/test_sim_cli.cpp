// kvx400-sim as a program: the device path on the first line, a unit behind
// it, a clean exit on SIGTERM, and exit code 2 naming a bad option.
#include <QProcess>
#include <QtTest>

#include "kvx_version.h"
#include "pty_client.h"
#include "sim/sim_options.h"
#include "sim_fixture.h"

using namespace kvx;
using namespace kvx::simtest;

// Runs the simulator binary as a child process and judges it by what a caller can see: its two
// output streams, its exit code and the unit answering on the terminal whose path it prints. One
// test keeps the process alive and talks to it, while the two table-driven tests pass options that
// must end it at once. The last test calls the parser directly, because the resulting unit
// configuration is not visible from outside the process.
class TestSimCli : public QObject {
    Q_OBJECT
private slots:
    void servesUntilTerminated() {
        QProcess p;
        p.start(QStringLiteral(KVX_SIM_BINARY), {"--units", "3,4", "--camera-config", "1"});
        QVERIFY(p.waitForStarted());
        // The path may be read only once its whole line has arrived. The retrying check runs the
        // event loop meanwhile, which lets QProcess collect the output.
        QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine(), 5000);
        const QString path = QString::fromLocal8Bit(p.readLine()).trimmed();
        QVERIFY2(path.startsWith("/dev/pts/"), qPrintable(path));

        PtyClient c(path);
        QVERIFY(c.IsOpen());
        // Address 4 is the second entry of "3,4", so an answer shows that the whole list was taken
        // and not just its first number.
        QVERIFY(c.Write(EncodeRequest(4, Hex("31 00 00 00 00 00 00 00"))));
        const Reply r = DecodeOne(c.ReadReply(3000), 4);
        QCOMPARE(r.status, ReplyStatus::Good);
        QCOMPARE(int(r.address), 4);
        // The low two bits of the pan status carry the camera configuration, so the option value 1
        // must read back as 1. The status check above has to come first, as PanStatus indexes the
        // payload without looking at its length.
        QCOMPARE(PanStatus(r.payload) & 0x03, 1);

        // On Unix this sends SIGTERM. A process killed by the signal would be reported as
        // CrashExit, so NormalExit with code 0 shows that the program handled it and returned by
        // itself.
        p.terminate();
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    // The options both programs take, the usage line naming the program
    // however it was started (here by its full path).
    void standardOptions_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("firstLine");
        for (const char* help : {"-h", "--help", "--help-all"})
            QTest::newRow(help) << help << "Usage: kvx400-sim [options]";
        // The two literals are joined at compile time, which needs KVX_VERSION to be a string
        // literal.
        for (const char* version : {"-v", "--version"})
            QTest::newRow(version) << version << "kvx400-sim " KVX_VERSION;
    }
    void standardOptions() {
        QFETCH(QString, option);
        QFETCH(QString, firstLine);
        QProcess p;
        p.start(QStringLiteral(KVX_SIM_BINARY), {option});
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 0);
        // Only the text before the first newline is compared, so the list of options in the help
        // can grow without touching this test.
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()).section('\n', 0, 0), firstLine);
    }

    // Each row pairs a bad command line with a word the error message must contain. Several values
    // sit just past a limit: 60001 ms is one over a minute, and 65536 is one over the largest
    // 16-bit port number.
    void badOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "bogus";
        QTest::newRow("missing value") << QStringList{"--drop-every"} << "drop-every";
        QTest::newRow("not a number") << QStringList{"--drop-every", "abc"} << "drop-every";
        QTest::newRow("camera config 4") << QStringList{"--camera-config", "4"} << "camera-config";
        QTest::newRow("address 0") << QStringList{"--unit-address", "0"} << "unit-address";
        QTest::newRow("address list") << QStringList{"--units", "1,x"} << "units";
        QTest::newRow("negative delay") << QStringList{"--reply-delay", "-5"} << "reply-delay";
        QTest::newRow("zero speed") << QStringList{"--pan-speed", "0"} << "pan-speed";
        QTest::newRow("clear delay over a minute") << QStringList{"--clear-delay", "60001"} << "clear-delay";
        QTest::newRow("stray argument") << QStringList{"stray"} << "stray";
        QTest::newRow("start position off the end") << QStringList{"--start-position", "200,0"} << "start-position";
        QTest::newRow("start position one angle") << QStringList{"--start-position", "12"} << "start-position";
        QTest::newRow("homing index 4") << QStringList{"--homing-index", "4"} << "homing-index";
        QTest::newRow("listen without a port") << QStringList{"--listen", "127.0.0.1"} << "listen";
        // The form and the port are fine here; it is the host name in place of a numeric address
        // that must be refused.
        QTest::newRow("listen on a name") << QStringList{"--listen", "unit.example:4001"} << "listen";
        QTest::newRow("listen port too big") << QStringList{"--listen", "tcp://127.0.0.1:65536"} << "listen";
    }
    void badOptions() {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        QProcess p;
        p.start(QStringLiteral(KVX_SIM_BINARY), args);
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(named), qPrintable(err));
        // Standard output stays empty on failure, so a caller that reads the device path from it
        // cannot take an error text for a path.
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }

    // The parser takes the program name as its first element, as in argv. The value 1 has to reach
    // the unit's configuration, and options that were never parsed must give the default of 3.
    void homingIndexOption() {
        sim::SimOptions options;
        QString message;
        QCOMPARE(sim::ParseSimCommandLine({"kvx400-sim", "--homing-index", "1"}, &options, &message),
                 sim::SimCommandLine::Run);
        QCOMPARE(int(options.UnitConfigs().front().homingIndex), 1);
        QCOMPARE(int(sim::SimOptions{}.UnitConfigs().front().homingIndex), 3);
    }
};

QTEST_GUILESS_MAIN(TestSimCli)
#include "test_sim_cli.moc"
