// kvx400's command line as the program reads it: Qt's own options pass (with
// one dash or two, with their values), the standard ones print, and anything
// else is refused with exit code 2 and a message that names it.
#include <QtTest>

#include "app/kvx400/command_line.h"
#include "kvx_version.h"

using namespace kvx;

namespace {
// Prepends a program path as the first argument, so each row lists just what a user would type
// after the program's name. The help rows use the path too: "/usr/bin" must not turn up in the
// text for -h.
CommandLine Parse(QStringList args) {
    args.prepend(QStringLiteral("/usr/bin/kvx400"));
    return ParseCommandLine(args);
}
}  // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. A QFETCH must
// repeat the column's name and type exactly, or the row fails at run time.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void qtOptionsPass_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("platform");
        // The last value of a row is what line.platform must hold after parsing, and "" means that
        // no platform was asked for.
        QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << "offscreen";
        // The value after the equals sign is kept whole, so the part behind the colon stays with
        // it: "xcb:nograb", not "xcb".
        QTest::newRow("--platform=xcb:option") << QStringList{"--platform=xcb:nograb"} << "xcb:nograb";
        // Fusion has to be taken as the value of -style. Left over, it would be a stray argument,
        // which the refused rows expect to end in Fail.
        QTest::newRow("-style Fusion") << QStringList{"-style", "Fusion"} << "";
        QTest::newRow("-style=Fusion") << QStringList{"-style=Fusion"} << "";
        // The restart command a session manager runs.
        QTest::newRow("-session ID") << QStringList{"-session", "10d5e3a7c1000168_1700000000"} << "";
        // These two stand without a value. If -widgetcount wanted one, it would fail here as the
        // last argument, just as the bare -platform does in refused_data.
        QTest::newRow("-reverse -widgetcount") << QStringList{"-reverse", "-widgetcount"} << "";
        QTest::newRow("-display -geometry -name (xcb)")
            << QStringList{"-display", ":1", "-geometry", "800x600+0+0", "-name", "kvx"} << "";
        // Qt's options and the program's own alternate, so each value must be consumed exactly
        // once: offscreen by -platform and a.qss by -stylesheet, with --connect between them still
        // seen as a flag.
        QTest::newRow("Qt's and ours mixed")
            << QStringList{"--simulate", "-platform", "offscreen", "--connect", "-stylesheet", "a.qss"} << "offscreen";
    }
    void qtOptionsPass() {
        QFETCH(QStringList, args);
        QFETCH(QString, platform);
        const CommandLine line = Parse(args);
        // The output is the failure message, so a wrongly refused row shows the reason the parser
        // gave.
        QVERIFY2(line.outcome == CommandLine::Run, qPrintable(line.output));
        // A null and an empty QString compare equal, so the rows with "" accept either.
        QCOMPARE(line.platform, platform);
        // Ours still read beside them.
        QCOMPARE(line.simulate, args.contains("--simulate"));
        // The expected value comes from the arguments themselves, so rows without the flag also
        // check that it stays false.
        QCOMPARE(line.connect, args.contains("--connect"));
    }

    void standardOptionsPrint_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QStringList>("has");
        QTest::addColumn<QStringList>("hasNot");
        const QString usage = QStringLiteral("Usage: kvx400 [options]\n");
        // The version text is joined from adjacent literals at compile time, so KVX_VERSION has to
        // be a string literal macro.
        QTest::newRow("-v") << "-v" << "kvx400 " KVX_VERSION "\n" << QStringList{} << QStringList{"Usage"};
        QTest::newRow("--version") << "--version" << "kvx400 " KVX_VERSION "\n" << QStringList{} << QStringList{};
        // The short help leaves Qt's options out: --platform must be missing here and --session in
        // the next row, while --help-all has to list both.
        QTest::newRow("-h") << "-h" << usage << QStringList{"--simulate", "--drop-every", "Examples:", "dialout"}
                            << QStringList{"--platform", "/usr/bin"};
        QTest::newRow("--help") << "--help" << usage << QStringList{"--settings-dir", "--user-settings"}
                                << QStringList{"--session"};
        QTest::newRow("--help-all") << "--help-all" << usage
                                    << QStringList{"--simulate", "Qt's options", "--platform <name", "--session",
                                                   "--style"}
                                    << QStringList{};
    }
    void standardOptionsPrint() {
        QFETCH(QString, option);
        QFETCH(QString, starts);
        QFETCH(QStringList, has);
        QFETCH(QStringList, hasNot);
        const CommandLine line = Parse({option});
        QCOMPARE(line.outcome, CommandLine::Print);
        QCOMPARE(line.exitCode, 0);
        QVERIFY2(line.output.startsWith(starts), qPrintable(line.output.left(200)));
        for (const QString& s : has) QVERIFY2(line.output.contains(s), qPrintable(s));
        for (const QString& s : hasNot) QVERIFY2(!line.output.contains(s), qPrintable(s));
    }

    void refused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        // The name is given without dashes, so the check holds however many dashes the message
        // prints.
        QTest::newRow("unknown, one dash") << QStringList{"-bogus"} << "bogus";
        QTest::newRow("unknown, two dashes") << QStringList{"--bogus"} << "bogus";
        QTest::newRow("Qt's option without its value") << QStringList{"-platform"} << "platform";
        QTest::newRow("stray argument") << QStringList{"stray"} << "stray";
        QTest::newRow("bad device") << QStringList{"--device", "COM9=/dev/ttyS0"} << "COM9";
        QTest::newRow("bad simulator value") << QStringList{"--simulate", "--drop-every", "x"} << "drop-every";
        // Either option alone is accepted, as settingsFolder() shows. Only the pair is refused,
        // and the message has to name --settings-dir.
        QTest::newRow("two places for the settings")
            << QStringList{"--settings-dir", "/tmp", "--user-settings"} << "--settings-dir";
    }
    void refused() {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        const CommandLine line = Parse(args);
        QCOMPARE(line.outcome, CommandLine::Fail);
        QCOMPARE(line.exitCode, 2);
        QVERIFY2(line.output.startsWith("kvx400: ") && line.output.contains(named), qPrintable(line.output));
        QVERIFY(line.output.endsWith("Try 'kvx400 --help'.\n"));
    }

    void settingsFolder() {
        QCOMPARE(Parse({"--settings-dir", "/srv/kvx"}).settingsDir, QString("/srv/kvx"));
        QCOMPARE(Parse({}).settingsDir, QString());
        // The variable is changed for this one parse and put back before the comparison, because a
        // failing QCOMPARE returns at once and would leave the changed value to whatever runs
        // later.
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/home/someone/.config");
        const QString user = Parse({"--user-settings"}).settingsDir;
        qputenv("XDG_CONFIG_HOME", old);
        // The program's own folder name is appended to the variable's value: /home/someone/.config
        // becomes /home/someone/.config/kvx400.
        QCOMPARE(user, QString("/home/someone/.config/kvx400"));
    }
};

// Only strings are parsed here, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
