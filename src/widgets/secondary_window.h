#pragma once
// Secondary windows (the protocol analyzer, the help window) are windows of their
// own, not children of the main window: their controls' names belong to them, as
// in a form of their own. Their feature owns and deletes them; they never keep
// the program running once the main window has closed, and they stay above it.

#include <QWidget>
#include <QWindow>

namespace kvx {

inline void MakeSecondaryWindow(QWidget& w) {
    w.setAttribute(Qt::WA_DeleteOnClose);   // closing by the frame discards the window
    w.setAttribute(Qt::WA_QuitOnClose, false);
}

// Shows w modeless above owner (the main window stays usable).
inline void ShowAbove(QWidget& w, QWidget* owner) {
    w.winId();  // a native window now, so it can be tied to the owner's
    if (owner && owner->windowHandle() && w.windowHandle()) w.windowHandle()->setTransientParent(owner->windowHandle());
    w.show();
    w.raise();
    w.activateWindow();
}

}  // namespace kvx
