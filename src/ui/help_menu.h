#pragma once
// The Help menu: both help files, the keys page and About. The help files open
// from here as from their buttons, also while offline (when the pages with the
// buttons are disabled).

#include <QString>

class QMainWindow;

namespace kvx {

class HelpViewer;

// Adds "Help" to the window's menu bar: "Tour Help", "Camera Help", "Keys", "About".
void AddHelpMenu(QMainWindow* window, HelpViewer& help);

// The keys page: every key of the window and of its controls, as HTML.
QString KeysPageHtml();
inline constexpr const char* kKeysTitle = "Keys";

}  // namespace kvx
