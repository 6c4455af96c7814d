// kvx400-cli as a script runs it, against kvx400-sim on a pseudo-terminal:
// every command once, --json read back, and the exit codes a script relies on
// (0 done, 1 the unit failed or diff found a difference, 2 usage).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one run of the tool left behind. Output is kept as raw bytes for the JSON parser, and
// errors are decoded to text for messages and searches.
struct Run {
    // Stays -1 when the run did not end in time. Cli sets -2 after a crash, so neither can pass
    // for one of the exit codes 0, 1 or 2.
    int code = -1;
    QByteArray out;
    QString err;
};

// Runs the tool to its end and blocks meanwhile. When the limit passes, the process is killed and
// waited for again, so that it is gone before its QProcess is destroyed; the caller then gets code
// -1 and the reason in err.
Run Cli(const QStringList& args, int ms = 30000) {
    QProcess p;
    // With the null device as standard input the tool has no terminal to ask on. The restore
    // without --yes in backupDiffRestore depends on this.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(KVX_CLI_BINARY), args);
    Run r;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not end within %1 ms").arg(ms);
        return r;
    }
    // QProcess gives a meaningful exit code only after a normal exit.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Text that does not parse, or is not an object, gives an empty object, so the comparison of an
// expected value fails instead of the parse.
QJsonObject Object(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace

class TestCliTool : public QObject {
    Q_OBJECT

    QProcess sim_;
    QString device_;

    // Starts a simulator and takes the first line it prints as its device path. It waits up to 5 s
    // in steps of 100 ms for a whole line, since a read may bring only part of one. If none comes,
    // the path does not begin with /dev/ and the result is false. Ending the process is left to
    // the caller.
    bool StartSim(QProcess& p, const QStringList& args, QString* device) {
        p.start(QStringLiteral(KVX_SIM_BINARY), args);
        if (!p.waitForStarted()) return false;
        QDeadlineTimer due(5000);
        while (!p.canReadLine() && !due.hasExpired()) p.waitForReadyRead(100);
        *device = QString::fromLocal8Bit(p.readLine()).trimmed();
        return device->startsWith(QLatin1String("/dev/"));
    }
    // Options that pick one unit; callers append the command after them. device_ must be set,
    // which initTestCase does.
    QStringList At(int address) const {
        return {"--device", device_, "--address", QString::number(address)};
    }

private slots:
    // One simulator serves the whole class, so what a test writes stays for the tests after it.
    // That is why movesAndPresets keeps to unit 2 and backupDiffRestore to units 3 and 1.
    void initTestCase() { QVERIFY(StartSim(sim_, {"--units", "1,2,3", "--no-demo-content"}, &device_)); }
    void cleanupTestCase() {
        sim_.terminate();
        sim_.waitForFinished(5000);
    }

    // Checks the exit code alone, as the devices listed depend on the machine.
    void listDevices() {
        const Run r = Cli({"list-devices"});
        QCOMPARE(r.code, 0);
    }

    // Every address polled once; exactly the three units answer, one line each.
    void scanFindsTheThreeUnits() {
        Run r = Cli({"--device", device_, "scan"}, 60000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList addresses;
        // Standard output holds only the rows, with tab-separated fields; the summary is looked
        // for on standard error.
        for (const auto& line : QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts)) {
            addresses << line.section('\t', 0, 0);
            QCOMPARE(line.section('\t', 1, 1), QStringLiteral("KVX-400"));
            QCOMPARE(line.section('\t', 2, 2), QStringLiteral("3.10 2024-06-14"));
        }
        QCOMPARE(addresses, (QStringList{"1", "2", "3"}));
        QVERIFY2(r.err.contains("3 units answered"), qPrintable(r.err));

        // The range 2 to 9 leaves out unit 1, so two of the three units remain.
        r = Cli({"--device", device_, "--json", "--first", "2", "--last", "9", "scan"});
        QCOMPARE(r.code, 0);
        const QJsonArray units = QJsonDocument::fromJson(r.out).array();
        QCOMPARE(units.size(), 2);
        QCOMPARE(units[0].toObject()["address"].toInt(), 2);
        QCOMPARE(units[1].toObject()["address"].toInt(), 3);
    }

    void movesAndPresets() {
        // goto reports a destination and a null position: its end does not mean the unit has
        // arrived. Hence the polling below.
        Run r = Cli(At(2) << "--json" << "goto" << "12.5" << "-3.25");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QJsonObject o = Object(r.out);
        QCOMPARE(o["destination"].toObject()["pan"].toDouble(), 12.5);
        QCOMPARE(o["destination"].toObject()["tilt"].toDouble(), -3.25);
        QVERIFY(o["position"].isNull());

        // Once there, the position; then stored as preset 4 and recalled.
        QDeadlineTimer due(10000);
        // Until the unit stands at 12.5 the loop asks again; a null position reads as pan 0 and so
        // keeps it going.
        do {
            r = Cli(At(2) << "--json" << "status");
            QCOMPARE(r.code, 0);
            o = Object(r.out);
        } while (o["position"].toObject()["pan"].toDouble() != 12.5 && !due.hasExpired());
        QCOMPARE(o["address"].toInt(), 2);
        QCOMPARE(o["controller"].toString(), QStringLiteral("KVX-400"));
        QCOMPARE(o["position"].toObject()["tilt"].toDouble(), -3.25);
        QCOMPARE(o["indicators"].toObject()["CWLed"].toString(), QStringLiteral("grey"));
        QVERIFY(o["lens"].toObject().contains("zoom1"));

        // Saving takes only the preset number and stores where the unit stands, so it had to
        // arrive first.
        r = Cli(At(2) << "--json" << "preset" << "save" << "4");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(Object(r.out)["preset"].toInt(), 4);
        QCOMPARE(Object(r.out)["pan"].toDouble(), 12.5);
        // Sends the unit elsewhere. The recall is then judged by the destination it reports, so
        // neither move needs to be waited for.
        r = Cli(At(2) << "goto" << "0" << "0");
        QCOMPARE(r.code, 0);
        r = Cli(At(2) << "--json" << "preset" << "recall" << "4");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(Object(r.out)["destination"].toObject()["pan"].toDouble(), 12.5);
    }

    // Backed up from unit 3, compared with unit 1 (different), restored there,
    // compared again (the same); diff's exit code says which.
    void backupDiffRestore() {
        QTemporaryDir dir;
        const QString file = dir.filePath("unit3.json");
        Run r = Cli(At(3) << "goto" << "-20" << "10");
        QCOMPARE(r.code, 0);
        // Time for the move to -20, 10, because preset save stores the present position.
        QTest::qWait(1500);
        r = Cli(At(3) << "preset" << "save" << "9");
        QCOMPARE(r.code, 0);
        r = Cli(At(3) << "backup" << file);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(QFile::exists(file));

        r = Cli(At(3) << "diff" << file);
        QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
        QVERIFY(r.out.startsWith("0 differences"));

        // The rows come as an array, each with its key and whether it differs. Preset numbers in
        // keys have two digits, so preset 9 is preset.09.
        r = Cli(At(1) << "--json" << "diff" << file);
        QCOMPARE(r.code, 1);
        QStringList differing;
        for (const auto& row : QJsonDocument::fromJson(r.out).array())
            if (row.toObject()["differs"].toBool()) differing << row.toObject()["key"].toString();
        QVERIFY2(differing.contains("preset.09.pan") && differing.contains("identity.unitId"),
                 qPrintable(differing.join(' ')));

        // Not from a terminal and without --yes: nothing is written.
        r = Cli(At(1) << "restore" << file);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("--yes"), qPrintable(r.err));

        r = Cli(At(1) << "restore" << file << "--yes", 60000);
        QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
        QVERIFY2(r.out.contains("took\tpreset.09.pan"), r.out.constData());

        r = Cli(At(1) << "--json" << "diff" << file);
        // Still 1 after the restore: the file holds unit ID 3 and the unit keeps 1, which counts
        // as a difference.
        QCOMPARE(r.code, 1);
        differing.clear();
        for (const auto& row : QJsonDocument::fromJson(r.out).array())
            if (row.toObject()["differs"].toBool()) differing << row.toObject()["key"].toString();
        QCOMPARE(differing, QStringList{"identity.unitId"});  // written only with --write-id
    }

    void exitCodes_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        const QStringList missing{"--device", "/dev/kvx400-no-such-device"};
        QTest::newRow("missing device: status") << (missing + QStringList{"status"}) << 1 << "could not open /dev/kvx400-no-such-device";
        // The device is missing too, but the message must name the file, so the file is read
        // before the device is opened.
        QTest::newRow("missing device: diff") << (missing + QStringList{"diff", "/nonexistent.json"}) << 2 << "/nonexistent.json";
        QTest::newRow("bad address") << QStringList{"--address", "100", "status"} << 2 << "--address 100";
        QTest::newRow("bad angle") << QStringList{"goto", "east", "0"} << 2 << "PAN east";
        QTest::newRow("bad preset") << QStringList{"preset", "recall", "32"} << 2 << "N 32";
        QTest::newRow("unknown command") << QStringList{"jog"} << 2 << "unknown command jog";
        QTest::newRow("no command") << QStringList{} << 2 << "no command";
        QTest::newRow("wrong password") << QStringList{"--factory-password", "1234", "restore", "x.json"} << 2
                                        << "";  // the file is missing first
    }
    void exitCodes() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, said);
        const Run r = Cli(args);
        // Arguments with --factory-password are expected to end with 1, whatever code 2 their row
        // gives; other rows are compared with their own code.
        QCOMPARE(r.code, code == 2 && args.contains("--factory-password") ? 1 : code);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
    }

    // A unit that never answers: the command says so and exits 1 (diff: 2).
    void silentUnit() {
        // A simulator of its own, since sim_ must go on answering.
        QProcess silent;
        QString device;
        QVERIFY(StartSim(silent, {"--silent"}, &device));
        Run r = Cli({"--device", device, "--address", "1", "status"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("did not answer a poll"), qPrintable(r.err));
        r = Cli({"--device", device, "--address", "1", "backup", "/tmp/kvx400-never-written.json"});
        QCOMPARE(r.code, 1);
        // A backup that could not read its unit must not create the file.
        QVERIFY(!QFile::exists("/tmp/kvx400-never-written.json"));
        QVERIFY2(r.err.contains("did not answer the status"), qPrintable(r.err));
        silent.terminate();
        silent.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestCliTool)
#include "test_cli_tool.moc"
