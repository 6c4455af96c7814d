// Window load, the settings file and the Port and Baud menus.
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QtTest>

#include "support/fake_line_rig.h"
#include "kvx_version.h"
#include "status/settings_file.h"
#include "help/help_viewer.h"
#include "ui/help_menu.h"
#include "ui/main_window.h"

using namespace kvx;
using namespace kvx::test;

namespace {
// The window as the program starts, with the settings file at settingsPath.
struct Window : FakeLineRig {
    explicit Window(const QString& settingsPath) : FakeLineRig(FakeLine::AsStarted, settingsPath) {}
    QAction* Action(const QString& name) { return window.findChild<QAction*>(name); }
    // Checked items of a menu, as "COM1" / "9600".
    QStringList Checked(const QString& prefix, int first, int last) {
        QStringList out;
        for (int i = first; i <= last; ++i)
            if (Action(QStringLiteral("%1(%2)").arg(prefix).arg(i))->isChecked())
                out << Action(QStringLiteral("%1(%2)").arg(prefix).arg(i))->text();
        return out;
    }
};

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toHex(' ') : QByteArray("missing");
}
}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void load_data() {
        QTest::addColumn<QByteArray>("file");  // hex, or "none"
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QStringList>("bauds");
        QTest::addColumn<QByteArray>("fileAfter");
        const QString prefix = "KVX-400 Remote Control Emulator Ver 2.00 Using ";
        QTest::newRow("first run") << QByteArray("none") << prefix + "COM1 At 9600 Offline" << "COM1"
                                   << QStringList{"9600"} << QByteArray("01 00 80 25 00 00");
        QTest::newRow("port 9 baud 0") << QByteArray("090000000000") << prefix + "COM1 At 9600 Offline" << "COM1"
                                       << QStringList{"9600"} << QByteArray("09 00 00 00 00 00");
        QTest::newRow("baud 4800") << QByteArray("0300c0120000") << prefix + "COM3 At 4800 Offline" << "COM3"
                                   << QStringList{} << QByteArray("03 00 c0 12 00 00");
        QTest::newRow("3-byte file") << QByteArray("040080") << prefix + "COM4 At 9600 Offline" << "COM4"
                                     << QStringList{"9600"} << QByteArray("04 00 80");
        QTest::newRow("negative baud") << QByteArray("020080daffff") << prefix + "COM2 At 9600 Offline" << "COM2"
                                       << QStringList{"9600"} << QByteArray("02 00 80 da ff ff");
        QTest::newRow("57600") << QByteArray("080000e10000") << prefix + "COM8 At 57600 Offline" << "COM8"
                               << QStringList{"57600"} << QByteArray("08 00 00 e1 00 00");
    }
    void load() {
        QFETCH(QByteArray, file);
        QFETCH(QString, title);
        QFETCH(QString, port);
        QFETCH(QStringList, bauds);
        QFETCH(QByteArray, fileAfter);
        QTemporaryDir dir;
        const QString path = dir.filePath("KVX400.BIN");
        if (file != "none") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromHex(file));
        }
        Window w(path);
        QCOMPARE(w.window.windowTitle(), title);
        QCOMPARE(w.Checked("MenuCOM", 1, 8), QStringList{port});
        QCOMPARE(w.Checked("MenuBPS", 0, 5), bauds);
        QCOMPARE(FileBytes(path), fileAfter);
        auto* tabs = w.window.findChild<QTabWidget*>("SSTab1");
        QVERIFY(!tabs->isEnabled());
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(!w.port.IsOpen());
    }

    void shell() {
        QTemporaryDir dir;
        Window w(dir.filePath("KVX400.BIN"));
        auto* tabs = w.window.findChild<QTabWidget*>("SSTab1");
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
        QCOMPARE(captions, (QStringList{"Jog", "Move To", "Presets", "Tours", "Camera", "Video", "Setup", "Factory",
                                        "Move Mon"}));
        auto* start = w.window.findChild<QPushButton*>("StartBut");
        QCOMPARE(start->text(), QString("Start"));
        QCOMPARE(start->toolTip(),
                 QString("Initialize Communication With The ZVN Unit-Make Sure Port and Baud Are Selected"));
        auto* exit = w.window.findChild<QPushButton*>("ExitBut");
        QCOMPARE(exit->toolTip(), QString("Terminate Communications And Exit The Program"));
        QVERIFY(w.window.findChild<QLabel*>("Label25"));
        QCOMPARE(w.Action("MenuCOM(2)")->statusTip(), QString("COM2 opens /dev/ttyS1"));
    }

    // Every section sits on its page or beside the tabs, and the controls beside
    // the tabs are built by their features there.
    void sectionsAndPanel() {
        QTemporaryDir dir;
        Window w(dir.filePath("KVX400.BIN"));
        auto* tabs = w.window.findChild<QTabWidget*>("SSTab1");
        const struct {
            const char* section;
            int page;  // -1: in the column beside the tabs, -2: under it
        } places[] = {{"JogPadsSection", 0},        {"SoftLimitsSection", 0},  {"LensPositionsSection", 0},
                      {"MovesSection", 1},          {"OffsetsSection", 1},     {"PresetTableSection", 2},
                      {"ToursSection", 3},          {"CameraLinksSection", 4}, {"LensSection", 4},
                      {"VideoSection", 5},          {"FactorySection", 7},     {"MoveMonitorSection", 8},
                      {"PanelIdentitySection", -1}, {"PanelStopSection", -2}};
        for (const auto& p : places) {
            const auto found = w.window.findChildren<QWidget*>(p.section);
            QVERIFY2(found.size() == 1, p.section);
            QWidget* expected = p.page == -1   ? w.window.findChild<QWidget*>("SidePanel")
                                : p.page == -2 ? w.window.findChild<QWidget*>("SideCommands")
                                               : tabs->widget(p.page);
            QVERIFY2(expected->isAncestorOf(found[0]), p.section);
        }
        for (const char* name : {"StopBut", "ResetBut", "CurrIDScroll", "Label22", "Label25", "Command2"}) {
            auto* control = w.window.findChild<QWidget*>(name);
            QVERIFY2(control, name);
            QVERIFY2(!tabs->isAncestorOf(control), name);
        }
    }

    // The buttons beside the tabs leave their request for the next poll; the ID
    // scroll bar sets the address of every following frame.
    void panelControls() {
        QTemporaryDir dir;
        Window w(dir.filePath("KVX400.BIN"));
        Link& link = w.window.link();
        w.window.findChild<QPushButton*>("ResetBut")->click();
        QCOMPARE(link.JogControl(), std::uint8_t(0x01));
        w.window.findChild<QPushButton*>("StopBut")->click();
        QCOMPARE(link.JogControl(), std::uint8_t(0x03));
        auto* override = w.window.findChild<QPushButton*>("Command2");
        override->click();
        QCOMPARE(link.JogControl(), std::uint8_t(0x07));
        QVERIFY(w.window.Shared().SoftLimitOverride);
        override->click();
        QCOMPARE(link.JogControl(), std::uint8_t(0x03));
        QVERIFY(!w.window.Shared().SoftLimitOverride);

        w.window.findChild<QScrollBar*>("CurrIDScroll")->setValue(7);
        QCOMPARE(link.UnitId(), std::uint8_t(7));
        QCOMPARE(w.window.findChild<QLabel*>("Label22")->text(), QString("7"));
    }

    // A rate the device refuses: the box stays as it is, its details name the rate.
    void baudRateTheDeviceRefusesIsNamed() {
        QTemporaryDir dir;
        const QString path = dir.filePath("KVX400.BIN");
        QVERIFY(WriteSettingsFile(path, PortSettings{2, 1234567}));
        Window w(path);
        QCOMPARE(w.window.windowTitle(),
                 QString("KVX-400 Remote Control Emulator Ver 2.00 Using COM2 At 1234567 Offline"));
        w.port.failNextOpen = true;
        w.port.openFailure = OpenFailure::BaudRate;
        w.window.findChild<QPushButton*>("StartBut")->click();
        QCOMPARE(w.port.lastBaud, 1234567);
        QCOMPARE(w.messages.boxes.size(), 1);
        QCOMPARE(w.messages.boxes[0].title, QString("Could Not Open COM2"));
        QCOMPARE(w.messages.boxes[0].text,
                 QString("There was a problem opening the serial port. Please check your port selection under "
                         "'Port' and try again."));
        QVERIFY2(w.messages.boxes[0].detail.contains("baud rate 1234567"), qPrintable(w.messages.boxes[0].detail));
    }

    void menuClicksRewriteTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("KVX400.BIN");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromHex("0300c0120000"));  // COM3 at 4800
        }
        Window w(path);
        w.Action("MenuCOM(4)")->trigger();
        QCOMPARE(FileBytes(path), QByteArray("04 00 c0 12 00 00"));
        QCOMPARE(w.window.windowTitle(), QString("KVX-400 Remote Control Emulator Ver 2.00 Using COM4 At 4800"));
        QCOMPARE(w.Checked("MenuCOM", 1, 8), QStringList{"COM4"});
        w.Action("MenuBPS(2)")->trigger();
        QCOMPARE(FileBytes(path), QByteArray("04 00 00 4b 00 00"));
        QCOMPARE(w.Checked("MenuBPS", 0, 5), QStringList{"19200"});
        QCOMPARE(w.window.windowTitle(), QString("KVX-400 Remote Control Emulator Ver 2.00 Using COM4 At 19200"));
    }

    // The title's version and the programs' --version come from one number.
    void helpAboutVersionAndIcon() {
        QTemporaryDir dir;
        Window w(dir.filePath("KVX400.BIN"));
        QCOMPARE(QString::number(double(ProgramVersion), 'f', 2), QStringLiteral(KVX_VERSION));
        // Every size rendered at build time is there, drawn at its own size.
        QList<QSize> sizes;
        for (int size : kProgramIconSizes) sizes << QSize(size, size);
        QCOMPARE(w.window.windowIcon().availableSizes(), sizes);
        for (int size : kProgramIconSizes) {
            const QImage image = w.window.windowIcon().pixmap(QSize(size, size), 1.0).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(image.pixelColor(size / 2, size / 2).alpha() > 0);  // drawn, not blank
        }
        // Between two sizes it is drawn down from the larger; never beyond the largest.
        const QImage between = w.window.windowIcon().pixmap(QSize(40, 40), 1.0).toImage();
        QCOMPARE(between.size(), QSize(40, 40));
        QVERIFY(between.pixelColor(20, 20).alpha() > 0);
        QCOMPARE(w.window.windowIcon().pixmap(QSize(600, 600), 1.0).size(), QSize(256, 256));
        QCOMPARE(w.window.windowIcon().actualSize(QSize(600, 600)), QSize(256, 256));
        QCOMPARE(w.window.findChild<QMenu*>("MenuHelp")->title(), QString("Help"));
        w.Action("MenuAbout")->trigger();
        auto* box = w.window.findChild<QMessageBox*>("AboutBox");
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(box->text().startsWith("kvx400 " KVX_VERSION "\n"));
        QVERIFY(box->text().contains(QString::fromLatin1(qVersion())));
        QVERIFY(box->text().contains("Licence: " KVX_LICENSE));
        QCOMPARE(box->iconPixmap().size(), QSize(64, 64));
        QVERIFY(box->iconPixmap().toImage().pixelColor(32, 32).alpha() > 0);
        box->close();
    }

    // The Help menu opens both help files and the keys page in the help window,
    // chosen with the mouse while offline (the pages with the help buttons are
    // disabled then).
    void helpMenu_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("heading");
        QTest::newRow("tour help") << "MenuTourHelp" << "Tour Setup" << "Tour Setup";
        QTest::newRow("camera help") << "MenuCameraHelp" << "Camera Control And Configuration"
                                     << "Camera Control And Configuration";
        QTest::newRow("keys") << "MenuKeys" << "Keys" << "Keys";
    }
    void helpMenu() {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, heading);
        QTemporaryDir dir;
        Window w(dir.filePath("KVX400.BIN"));
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(!w.window.Tabs()->isEnabled());
        QVERIFY(w.ClickMenu("MenuHelp", qPrintable(item)));
        HelpBox* box = w.window.features().Help().Window();
        QVERIFY(box);
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), 5000);
        QCOMPARE(box->windowTitle(), caption);
        QCOMPARE(box->RichTextBox1()->document()->firstBlock().text(), heading);
        QVERIFY(w.messages.boxes.empty());
        box->close();
    }

    // Every key the window binds is on the keys page, on the line of what it does:
    // the menus' keys, the window's shortcuts and the buttons' keys with the
    // button's caption (or its name, for the picture-only Stop).
    void keysPageNamesEveryKey() {
        QTemporaryDir dir;
        Window w(dir.filePath("KVX400.BIN"));
        QTextDocument page;
        page.setHtml(KeysPageHtml());
        const QStringList lines = page.toPlainText().split(u'\n');
        const auto lineWith = [&](const QString& key) {
            for (const QString& l : lines)
                if (l.split(QStringLiteral(", ")).contains(key)) return true;
            return false;
        };
        // A table's cells come out one a line: the keys, then what they do.
        const auto doesFor = [&](const QString& key) {
            for (int i = 0; i + 1 < lines.size(); ++i)
                if (lines[i].split(QStringLiteral(", ")).contains(key)) return lines[i + 1];
            return QString();
        };
        int shortcuts = 0, buttons = 0;
        for (auto* s : w.window.findChildren<QShortcut*>()) {
            const QString key = s->key().toString(QKeySequence::NativeText);
            QVERIFY2(lineWith(key), qPrintable(key + " is not on the keys page"));
            ++shortcuts;
        }
        for (auto* b : w.window.findChildren<QAbstractButton*>()) {
            if (b->shortcut().isEmpty() || b->window() != &w.window) continue;
            const QString key = b->shortcut().toString(QKeySequence::NativeText);
            const QString name = b->text().isEmpty() ? b->accessibleName() : b->text();
            QVERIFY2(doesFor(key).contains(name), qPrintable(key + " of " + name + ": \"" + doesFor(key) + "\""));
            ++buttons;
        }
        QCOMPARE(shortcuts, 5);  // the four menus and Ctrl+Q
        QCOMPARE(buttons, 6);
        for (const char* jog : {"Left, Right", "Up, Down", "Shift", "Page Up, Page Down"})
            QVERIFY2(lines.contains(QString::fromLatin1(jog)), jog);
    }

    // A control that shows text reads as that text: where it has an accessible
    // name, the name holds what it shows (a value label says what it is in its
    // description instead, so that its value is what a screen reader reads).
    void namesHoldWhatIsShown() {
        QTemporaryDir dir;
        Window w(dir.filePath("KVX400.BIN"));
        QStringList hiding;
        for (QWidget* c : w.window.findChildren<QWidget*>()) {
            QString shown;
            if (auto* label = qobject_cast<QLabel*>(c)) shown = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(c)) shown = button->text();
            shown = shown.remove(QLatin1Char('&')).simplified();
            if (shown.isEmpty() || c->accessibleName().isEmpty()) continue;
            if (!c->accessibleName().simplified().contains(shown, Qt::CaseInsensitive))
                hiding << c->objectName() + ": \"" + c->accessibleName() + "\" hides \"" + shown + "\"";
        }
        QVERIFY2(hiding.isEmpty(), qPrintable(hiding.join("; ")));
    }

    // A settings file that cannot be written: the choice holds for this run and
    // the status bar says why it will not be there next time; a later save that
    // works takes the message away.
    void settingsThatCannotBeSaved() {
        QTemporaryDir dir;
        const QString path = dir.filePath("missing/KVX400.BIN");
        // The log keeps what the status bar says.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Settings file " + QRegularExpression::escape(path) +
                                                              " could not be created: .+$"));
        Window w(path);
        auto* status = w.window.findChild<QLabel*>("SettingsStatus");
        QVERIFY2(status->text().startsWith("Settings file " + path + " could not be created: "),
                 qPrintable(status->text()));
        QVERIFY(!status->isHidden());
        const QString prefix = "Settings not saved to " + path + ": ";
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + QRegularExpression::escape(prefix) + ".+$"));
        w.Action("MenuCOM(4)")->trigger();
        QVERIFY(w.window.windowTitle().endsWith("Using COM4 At 9600"));
        QVERIFY2(status->text().startsWith(prefix), qPrintable(status->text()));
        QVERIFY(status->text().size() > prefix.size() + 3);  // the reason
        QVERIFY(!status->isHidden());

        QVERIFY(QDir(dir.path()).mkdir("missing"));
        w.Action("MenuBPS(1)")->trigger();
        QCOMPARE(FileBytes(path), QByteArray("04 00 40 38 00 00"));
        QVERIFY(status->isHidden());
    }

    // Every message names the file by its absolute path, however it was given.
    // A note on where the file is kept gives way to a failure to write it and
    // comes back once a menu choice is saved again.
    void settingsPlaceInTheStatusBar() {
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        Window w(QStringLiteral("missing/KVX400.BIN"));
        QDir::setCurrent(before);
        const QString path = QDir(dir.path()).filePath("missing/KVX400.BIN");
        QCOMPARE(w.window.SettingsPath(), path);
        auto* status = w.window.findChild<QLabel*>("SettingsStatus");
        QVERIFY2(status->text().startsWith("Settings file " + path + " could not be created: "),
                 qPrintable(status->text()));
        const QString note = QStringLiteral("Settings file /ro/KVX400.BIN could not be created: kept in ") + path;
        w.window.NoteSettingsPlace(note);
        QVERIFY(status->text().startsWith("Settings file " + path));

        QVERIFY(QDir(dir.path()).mkdir("missing"));
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto* menu = w.window.findChild<QMenu*>("MenuBaud");
        QMenuBar* bar = w.window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 2000);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(w.Action("MenuBPS(5)")).center());
        QTRY_COMPARE_WITH_TIMEOUT(FileBytes(path), QByteArray("01 00 00 e1 00 00"), 2000);
        QCOMPARE(status->text(), note);
        QVERIFY(!status->isHidden());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
