// The one line kvx400 gives when it has no window system: which variable is
// missing for the platform it would use, or, when Qt tried and failed, which
// display or plugin and Qt's own reason (here Qt's messages as Qt 6 words them).
#include <QtTest>

#include "app/kvx400/display_check.h"

using namespace kvx;

namespace {
// Sets (or, for a null value, unsets) the display variables for one case.
struct Environment {
    // These initializers run before the constructor's body, so they hold the values from before
    // the case. A null array records that the variable was not set.
    QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY"), platform = qgetenv("QT_QPA_PLATFORM");
    Environment(const char* d, const char* w, const char* p) {
        Put("DISPLAY", d);
        Put("WAYLAND_DISPLAY", w);
        Put("QT_QPA_PLATFORM", p);
    }
    // Restoring in the destructor also covers a check that fails, since QVERIFY and QCOMPARE leave
    // the test function early.
    ~Environment() {
        Put("DISPLAY", display.isNull() ? nullptr : display.constData());
        Put("WAYLAND_DISPLAY", wayland.isNull() ? nullptr : wayland.constData());
        Put("QT_QPA_PLATFORM", platform.isNull() ? nullptr : platform.constData());
    }
    // A null value removes the variable, whereas an empty string would leave it set but empty.
    static void Put(const char* name, const char* value) {
        if (value) qputenv(name, value);
        else qunsetenv(name);
    }
};
}  // namespace

class TestDisplayCheck : public QObject {
    Q_OBJECT
private slots:
    void missingBeforeQtTries_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("environmentPlatform");
        QTest::addColumn<QString>("platformOption");
        QTest::addColumn<QString>("displayOption");
        QTest::addColumn<QString>("says");  // "" for no line
        // The first three values become the environment and the next two the command line's
        // -platform and -display. The last is the reason the line must give.
        QTest::newRow("nothing set") << "" << "" << "" << "" << "" << "neither DISPLAY nor WAYLAND_DISPLAY is set";
        QTest::newRow("X display set") << ":0" << "" << "" << "" << "" << "";
        QTest::newRow("Wayland only") << "" << "wayland-0" << "" << "" << "" << "";
        // A Wayland display is there, but xcb was asked for, so only DISPLAY counts and only it is
        // named. The next row is the mirror case.
        QTest::newRow("xcb asked, no DISPLAY") << "" << "wayland-0" << "xcb" << "" << "" << "DISPLAY is not set";
        QTest::newRow("-platform wayland, none") << ":0" << "" << "" << "wayland" << "" << "WAYLAND_DISPLAY is not set";
        // With xcb from the variable this would be a missing DISPLAY. The option wins, and
        // offscreen needs no display, so no line is expected.
        QTest::newRow("-platform overrides the variable") << "" << "" << "xcb" << "offscreen" << "" << "";
        QTest::newRow("offscreen needs none") << "" << "" << "offscreen" << "" << "" << "";
        // DISPLAY is unset and xcb needs one, yet the display given by option is enough.
        QTest::newRow("-display stands for DISPLAY") << "" << "" << "xcb" << "" << ":1" << "";
    }
    void missingBeforeQtTries() {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, environmentPlatform);
        QFETCH(QString, platformOption);
        QFETCH(QString, displayOption);
        QFETCH(QString, says);
        const QByteArray d = display.toLatin1(), w = wayland.toLatin1(), p = environmentPlatform.toLatin1();
        // An empty column is passed as nullptr, which unsets the variable. The object has to exist
        // before NoDisplayLine is called and stays until the function returns.
        Environment env(d.isEmpty() ? nullptr : d.constData(), w.isEmpty() ? nullptr : w.constData(),
                        p.isEmpty() ? nullptr : p.constData());
        const QString line = NoDisplayLine(platformOption, displayOption);
        if (says.isEmpty()) {
            QVERIFY2(line.isEmpty(), qPrintable(line));
            return;
        }
        // The semicolon after the reason pins its end, so a longer or different reason cannot pass
        // as a match of the beginning.
        QVERIFY2(line.startsWith("kvx400: no display to show the window on: " + says + ";"), qPrintable(line));
        QVERIFY(line.contains("-platform offscreen"));
        // One newline in all, together with the check that the text ends in one, proves that the
        // message is a single line.
        QCOMPARE(line.count('\n'), 1);
        QVERIFY(line.endsWith('\n'));
    }

    void failedWhenQtTried() {
        // No -platform value is passed in the first call, so both the xcb and the :9876 in its
        // expected text can only come from this environment or Qt's messages.
        Environment env(":9876", nullptr, "xcb");
        const QString cannotOpen = FailedDisplayLine(
            {}, {"could not connect to display :9876",
                 "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.",
                 "This application failed to start because no Qt platform plugin could be initialized. Reinstalling "
                 "the application may fix this problem.\n\nAvailable platform plugins are: offscreen, xcb."});
        // The first two messages are joined with "; " and the full stop after "found" is dropped.
        // The third, Qt's general advice to reinstall, does not appear, nor does its plugin list.
        QCOMPARE(cannotOpen,
                 QString("kvx400: cannot open the display DISPLAY=:9876 with the xcb window system plugin: could not "
                         "connect to display :9876; Could not load the Qt platform plugin \"xcb\" in \"\" even though "
                         "it was found; check it, or run it without one with -platform offscreen "
                         "(QT_QPA_PLATFORM=offscreen)\n"));
        // The option names another plugin while the environment still says xcb, and the line must
        // speak of nosuch.
        const QString noPlugin = FailedDisplayLine(
            "nosuch", {"Could not find the Qt platform plugin \"nosuch\" in \"\"",
                       "This application failed to start because no Qt platform plugin could be initialized.\n\n"
                       "Available platform plugins are: minimal, offscreen, xcb."});
        // Here the list from Qt's last message is kept: "Available platform plugins are: minimal,
        // offscreen, xcb." turns into "(there are: minimal, offscreen, xcb)", without the rest of
        // that message.
        QCOMPARE(noPlugin, QString("kvx400: no window system plugin \"nosuch\": Could not find the Qt platform plugin "
                                   "\"nosuch\" in \"\" (there are: minimal, offscreen, xcb); or run it without one "
                                   "with -platform offscreen (QT_QPA_PLATFORM=offscreen)\n"));
    }
};

// The functions under test return text and open no window, so no QGuiApplication is needed, which
// would itself want a platform.
QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "test_display_check.moc"
