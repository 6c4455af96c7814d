#pragma once
// The keyboard outside the tabs. Captions stay exactly as given, so no '&' goes
// into them: the keys are button shortcuts and window shortcuts instead, which
// assistive technology reports as the controls' key bindings.
//   Alt+P, Alt+B, Alt+H   open the Port, Baud and Help menus
//   Alt+S Start, Alt+X Exit (and Ctrl+Q), Escape Stop,
//   Alt+R Fault Reset, Alt+A Protocol Analyzer, Alt+O SL Override
// Tab walks the page shown in reading order, then the column beside the tabs,
// then Start and Exit.

#include <QKeySequence>

#include <vector>

class QMainWindow;
class QTabWidget;
class QWidget;

namespace kvx {

// A button of the window and its key.
struct ButtonKey {
    const char* name;  // the button's objectName
    QKeySequence key;
};
// The buttons' keys above (Ctrl+Q, a second key of ExitBut, is a shortcut of its own).
std::vector<ButtonKey> ButtonKeys();

// Binds the keys above to whichever of those controls exist in `window`.
void BindWindowKeys(QMainWindow* window);

// Lets every scroll bar and slider under `root` take the keyboard focus (a
// horizontal one rising with Right and Up); a scroll area's own bars excepted.
void MakeKeyboardReachable(QWidget* root);

// The controls under `root` that take the focus, hidden ones left out, in
// reading order: the rows of the layout top to bottom, a row's columns left to
// right, and a group of controls (a frame, an entry) whole before the next.
// Needs the layout done.
std::vector<QWidget*> ReadingOrder(QWidget* root);

// MakeKeyboardReachable(column), then Tab through the controls of `column` in
// reading order, followed by `after` in order.
void ApplyReadingOrder(QWidget* column, const std::vector<QWidget*>& after);

// Tab from the tab bar through the controls of the page shown, in reading order;
// what followed the tab bar (the column beside the tabs) follows them.
void ApplyPageOrder(QTabWidget* tabs);

}  // namespace kvx
