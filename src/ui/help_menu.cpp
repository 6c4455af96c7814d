/*
 * Builds the Help menu and the keys page it can show. The page is put together as HTML from rows
 * of keys and descriptions, grouped into four tables. Keys of the window's buttons are looked up
 * in ButtonKeys(), the same list BindWindowKeys binds from, so those rows follow a changed
 * binding; most other rows are plain text and have to be edited by hand. The menu's actions hand
 * their content to the HelpViewer, except About, which opens its own box.
 */
#include "ui/help_menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocument>

#include <memory>
#include <utility>
#include <vector>

#include "camera/camera_link_settings.h"
#include "help/help_viewer.h"
#include "motion/jog_arithmetic.h"
#include "presets/tours.h"
#include "ui/about_box.h"
#include "ui/key_bindings.h"

namespace kvx {

namespace {

using Rows = std::vector<std::pair<QString, QString>>;  // keys, what they do

// NativeText spells the key as the platform's own menus do, so the result is for display and not
// for parsing back.
QString Key(const QKeySequence& key) { return key.toString(QKeySequence::NativeText); }

// Finds the key by the button's objectName with a linear search, which is enough for so short a
// list.
QString KeyOf(const char* button) {
    for (const auto& k : ButtonKeys())
        if (QLatin1String(k.name) == QLatin1String(button)) return Key(k.key);
    // An unknown name gives an empty string, which leaves the key cell of its row blank rather
    // than failing, so a renamed button has to be renamed here too.
    return {};
}

// Keys and descriptions are escaped, so they are plain text and may hold characters such as '<'.
// The heading goes in as it is and must already be valid HTML.
QString Table(const QString& heading, const Rows& rows) {
    QString html = QStringLiteral("<h3>%1</h3><table cellspacing=\"0\" cellpadding=\"3\">").arg(heading);
    for (const auto& [keys, what] : rows)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(keys.toHtmlEscaped(), what.toHtmlEscaped());
    // Closes the table opened with the heading; the rows in between keep the order of the list.
    return html + QStringLiteral("</table>");
}

}  // namespace

// Each call builds the page afresh, with nothing cached. KeyOf and Key supply the keys that are
// also bound in code; the literals describe menu shortcuts and the behaviour of controls.
QString KeysPageHtml() {
    const QString window = Table(
        QStringLiteral("Anywhere in the main window"),
        {
            {QStringLiteral("Alt+P, Alt+B, Alt+U, Alt+H"), QStringLiteral("open the Port, Baud, Unit and Help menus")},
            {KeyOf("StartBut"), QStringLiteral("Start")},
            {KeyOf("ExitBut") + QStringLiteral(", ") + Key(QKeySequence(QStringLiteral("Ctrl+Q"))),
             QStringLiteral("Exit")},
            {KeyOf("StopBut"), QStringLiteral("Stop (the unit, and a tour under way)")},
            {KeyOf("ResetBut"), QStringLiteral("Fault Reset")},
            {KeyOf("Command1"), QStringLiteral("Protocol Analyzer")},
            {KeyOf("Command2"), QStringLiteral("SL Override")},
        });
    // These keys have no entry in ButtonKeys(), so their names are written out. The Tab row
    // describes the order set up by ApplyPageOrder and ApplyReadingOrder, and must change with it.
    const QString moving = Table(
        QStringLiteral("Moving around"),
        {
            {QStringLiteral("Tab, Shift+Tab"),
             QStringLiteral("the next or previous control: the page shown in reading order, then the column beside "
                            "the pages, Start and Exit")},
            {QStringLiteral("Ctrl+Tab, Ctrl+Shift+Tab"), QStringLiteral("the next or previous page")},
            {QStringLiteral("Left, Right"), QStringLiteral("on the page tabs: the page beside")},
            {QStringLiteral("Space"), QStringLiteral("press the button, or tick the check box, that has the focus")},
            {QStringLiteral("Arrow keys"), QStringLiteral("choose among the options of a group")},
        });
    // The speeds come from the jog constants, so the page follows a change to them; the 255 in the
    // text is a literal. Each number is filled in before Table sees the row.
    const QString jog = Table(
        QStringLiteral("Jogging (\"Jog\" page)"),
        {
            {QStringLiteral("Left, Right"),
             QStringLiteral("on the pan/tilt pad, held: pan at speed %1 of 255 while the key is down").arg(kKeySpeed)},
            {QStringLiteral("Up, Down"), QStringLiteral("on the pan/tilt pad, held: tilt; with Left or Right, both axes")},
            {QStringLiteral("Shift"), QStringLiteral("with those keys: slow, at speed %1").arg(kKeySlowSpeed)},
            {QStringLiteral("Page Up, Page Down"),
             QStringLiteral("on a zoom or focus pad, held: drive the lens one way or the other, as the pointer above "
                            "or below the pad's middle; with Shift slower")},
            {QStringLiteral("(release)"),
             QStringLiteral("the jog stops when the key is let go, the pad loses the focus or the page is left")},
        });
    // The same keys appear in several rows because their effect depends on the control that has
    // the focus. Escape goes through Key() so that it is spelled as in the Stop row of the first
    // table.
    const QString entries = Table(
        QStringLiteral("Entries and lists"),
        {
            {QStringLiteral("0-9 . -"),
             QStringLiteral("on a position entry: type the value; Backspace takes the last key back")},
            {QStringLiteral("Return"),
             QStringLiteral("on a position entry: apply what was typed (within the limits); leaving the entry "
                            "applies it too")},
            {Key(QKeySequence(Qt::Key_Escape)), QStringLiteral("on a position entry while typing: the value as it was")},
            {QStringLiteral("Up, Down"), QStringLiteral("on a spin button: one step up or down")},
            {QStringLiteral("Arrow keys, Page Up, Page Down, Home, End"),
             QStringLiteral("on a scroll bar: small and large steps, the ends")},
            {QStringLiteral("Up, Down"), QStringLiteral("in a list: the line above or below")},
            {QStringLiteral("Return"), QStringLiteral("in the preset list (\"Presets\" page): recall the preset")},
            {QStringLiteral("Return, Insert"),
             QStringLiteral("in the preset list of the \"Tours\" page: add the preset to the tour")},
            {QStringLiteral("Return, Delete"), QStringLiteral("in the tour's list: delete the entry")},
            {QStringLiteral("Up, Down, Page Up, Page Down, Home, End"),
             QStringLiteral("in the protocol analyzer's history: choose a frame; End follows the newest again")},
        });
    return QStringLiteral("<h2>Keys</h2>") + window + moving + jog + entries;
}

// Call this before BindWindowKeys, which goes through the menus present at that moment: it takes
// Alt+H from the first letter of this title and names the shortcut "MenuHelpKey" after the object
// name. The lambdas hold help by reference, so it must outlive any triggering of these actions.
void AddHelpMenu(QMainWindow* window, HelpViewer& help) {
    QMenu* menu = window->menuBar()->addMenu(QStringLiteral("Help"));
    menu->setObjectName(QStringLiteral("MenuHelp"));
    QAction* tour = menu->addAction(QStringLiteral("Tour Help"));
    tour->setObjectName(QStringLiteral("MenuTourHelp"));
    // With window as the context object, the connection ends when the window is destroyed.
    QObject::connect(tour, &QAction::triggered, window, [&help] {
        help.Show(QString::fromLatin1(Tours::kHelpFile), QString::fromLatin1(Tours::kHelpTitle));
    });
    QAction* camera = menu->addAction(QStringLiteral("Camera Help"));
    camera->setObjectName(QStringLiteral("MenuCameraHelp"));
    QObject::connect(camera, &QAction::triggered, window, [&help] {
        help.Show(QString::fromLatin1(CameraLinkSettings::kHelpFile), QString::fromLatin1(CameraLinkSettings::kHelpTitle));
    });
    QAction* keys = menu->addAction(QStringLiteral("Keys"));
    keys->setObjectName(QStringLiteral("MenuKeys"));
    QObject::connect(keys, &QAction::triggered, window, [&help] {
        // A new document is made on each trigger, because the viewer is given ownership of it by
        // the move below.
        auto doc = std::make_unique<QTextDocument>();
        doc->setHtml(KeysPageHtml());
        help.ShowDocument(std::move(doc), QString::fromLatin1(kKeysTitle));
    });
    menu->addSeparator();
    QAction* about = menu->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("MenuAbout"));
    QObject::connect(about, &QAction::triggered, window, [window] { ShowAbout(window); });
}

}  // namespace kvx
