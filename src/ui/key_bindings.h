#pragma once
// The keyboard outside the tabs. Captions stay exactly as given, so no '&' goes
// into them: the keys are button shortcuts and window shortcuts instead, which
// assistive technology reports as the controls' key bindings.
//   Alt+P, Alt+B, Alt+H   open the Port, Baud and Help menus
//   Alt+S Start, Alt+X Exit (and Ctrl+Q), Escape Stop,
//   Alt+R Fault Reset, Alt+A Protocol Analyzer, Alt+O SL Override
// Tab walks the column beside the tabs in reading order, then Start and Exit.

#include <vector>

class QMainWindow;
class QWidget;

namespace kvx {

// Binds the keys above to whichever of those controls exist in `window`.
void BindWindowKeys(QMainWindow* window);

// Lets every scroll bar and slider in `column` take Tab focus (a horizontal one
// rising with Right and Up), then chains the
// focusable controls of `column` top to bottom and left to right, followed by
// `after` in order. Needs the layout done (call it once the window is shown).
void ApplyReadingOrder(QWidget* column, const std::vector<QWidget*>& after);

}  // namespace kvx
