#pragma once
// Hand: drives the window as a user does, with real mouse and key events, so a
// test sees what the user's gesture does and not what a setter does. Each call
// refuses (false, with a warning saying why) what a hand could not do: a control
// that is not on screen, a row that does not exist.
//   QVERIFY(ClickTab(tabs, 2));            // the "Presets" page
//   QVERIFY(ClickPageOf(control));         // the page that holds it
//   QVERIFY(ClickRow(list, 3));            // press and release on row 3
//   QVERIFY(DoubleClickRow(list, 3));
//   QVERIFY(ClickOption(radio));           // on the option's indicator
//   QVERIFY(ChooseItem(combo, 2));         // from the list that drops down
//   QVERIFY(PressKey(list, Qt::Key_Return));
//   QVERIFY(TypeKeys(display, "123.45"));
// A row outside the view, or a control outside a page that scrolls, is first
// scrolled into view, as the user would with the wheel. The window must be shown (exposed); the helpers do not show it.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace kvx::test {

namespace hand_detail {

inline bool OnScreen(const QWidget* w, const char* what) {
    if (!w) {
        qWarning("%s: no such control", what);
        return false;
    }
    if (!w->isVisible()) {
        qWarning("%s: %s is not on screen", what, qPrintable(w->objectName()));
        return false;
    }
    return true;
}

// Whether a pointer at `at` (in w's coordinates) lands on `w`, not on something
// drawn over it. A page that scrolls is scrolled to it first, as a hand would.
inline bool Uncovered(QWidget* w, QPoint at, const char* what) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (area && area->widget() && area->widget()->isAncestorOf(w)) {
            const QPoint in = w->mapTo(area->widget(), at);
            area->ensureVisible(in.x(), in.y(), 4, 4);
        }
    }
    QWidget* top = w->window();
    QWidget* hit = top->childAt(w->mapTo(top, at));
    if (hit != w && !w->isAncestorOf(hit)) {
        qWarning("%s: %s is covered by %s", what, qPrintable(w->objectName()),
                 hit ? qPrintable(hit->objectName()) : "nothing");
        return false;
    }
    return true;
}

// The centre of `row` in the viewport, scrolled into view first.
inline bool RowPoint(QAbstractItemView* view, int row, QPoint* at) {
    if (!OnScreen(view, "row")) return false;
    const QModelIndex index = view->model() ? view->model()->index(row, 0, view->rootIndex()) : QModelIndex();
    if (!index.isValid()) {
        qWarning("row %d: %s has no such row", row, qPrintable(view->objectName()));
        return false;
    }
    view->scrollTo(index);
    const QRect r = view->visualRect(index);
    if (!view->viewport()->rect().contains(r.center())) {
        qWarning("row %d of %s is not in its viewport", row, qPrintable(view->objectName()));
        return false;
    }
    *at = r.center();
    return Uncovered(view->viewport(), *at, "row");
}

}  // namespace hand_detail

// Press and release of the left button on the row's rectangle in the viewport.
inline bool ClickRow(QAbstractItemView* view, int row, Qt::KeyboardModifiers modifiers = {}) {
    QPoint at;
    if (!hand_detail::RowPoint(view, row, &at)) return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
    return true;
}

// A double-click on the row: the first click, then the second press that makes
// it a double-click (a view acts on a double-click only on the row the press
// before it hit).
inline bool DoubleClickRow(QAbstractItemView* view, int row) {
    QPoint at;
    if (!hand_detail::RowPoint(view, row, &at)) return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// A click on an option button or check box, on its indicator (the part of the
// control that a click always hits, however wide the layout made it); on any
// other button, on its middle.
inline bool ClickOption(QAbstractButton* button) {
    if (!hand_detail::OnScreen(button, "option")) return false;
    QPoint at = button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    if (qobject_cast<QRadioButton*>(button)) {
        at = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
    } else if (qobject_cast<QCheckBox*>(button)) {
        at = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
    }
    if (!hand_detail::Uncovered(button, at, "option")) return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
    return true;
}

// A click on the page's tab.
inline bool ClickTab(QTabWidget* tabs, int index) {
    if (!hand_detail::OnScreen(tabs, "tab")) return false;
    QTabBar* bar = tabs->tabBar();
    if (index < 0 || index >= bar->count()) {
        qWarning("tab %d: no such page", index);
        return false;
    }
    // A tab scrolled out of the bar is brought in by its arrows, as a hand would.
    for (int i = 0; i < bar->count() && !bar->rect().contains(bar->tabRect(index).center()); ++i) {
        auto* arrow = bar->findChild<QAbstractButton*>(bar->tabRect(index).center().x() < 0
                                                           ? QStringLiteral("ScrollLeftButton")
                                                           : QStringLiteral("ScrollRightButton"));
        if (!arrow || !arrow->isVisible()) break;
        QTest::mouseClick(arrow, Qt::LeftButton);
    }
    if (!bar->rect().contains(bar->tabRect(index).center())) {
        qWarning("tab %d is out of reach", index);
        return false;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    return true;
}

// Opens a drop-down list with a click and takes its item `index` in the list
// that drops down with the keys (the list ignores a release that comes as soon
// after the opening click as a test's does).
inline bool ChooseItem(QComboBox* combo, int index) {
    if (!hand_detail::OnScreen(combo, "drop-down") || !hand_detail::Uncovered(combo, combo->rect().center(), "drop-down"))
        return false;
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitForWindowExposed(list->window())) {
        qWarning("drop-down: %s did not open", qPrintable(combo->objectName()));
        return false;
    }
    if (index < 0 || index >= combo->count()) {
        qWarning("drop-down: %s has no item %d", qPrintable(combo->objectName()), index);
        return false;
    }
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    if (!QTest::qWaitFor([list] { return !list->isVisible(); }, 2000)) {
        qWarning("drop-down: %s stayed open", qPrintable(combo->objectName()));
        return false;
    }
    return true;
}

// A click on the tab of the page that holds `w`, unless that page is up already.
// Whether `w` lies on a page of a tab widget (rather than beside the tabs).
inline bool OnSomePage(const QWidget* w) {
    for (const QWidget* page = w; page && page->parentWidget(); page = page->parentWidget()) {
        auto* tabs = qobject_cast<const QTabWidget*>(page->parentWidget()->parentWidget());
        if (tabs && tabs->indexOf(const_cast<QWidget*>(page)) >= 0) return true;
    }
    return false;
}

inline bool ClickPageOf(QWidget* w) {
    for (QWidget* page = w; page && page->parentWidget(); page = page->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
        if (!tabs || tabs->indexOf(page) < 0) continue;
        return tabs->currentWidget() == page || ClickTab(tabs, tabs->indexOf(page));
    }
    qWarning("%s is on no page", w ? qPrintable(w->objectName()) : "nothing");
    return false;
}

// Gives `widget` the keyboard focus as a click on it would, then presses the key.
inline bool PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    if (!hand_detail::OnScreen(widget, "key")) return false;
    if (!widget->isEnabled() || !(widget->focusPolicy() & Qt::ClickFocus)) {
        qWarning("key: %s does not take the focus", qPrintable(widget->objectName()));
        return false;
    }
    widget->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(widget, key, modifiers);
    return true;
}

// Types `text` into `widget` (given the focus first), one key per character.
inline bool TypeKeys(QWidget* widget, const QString& text) {
    if (!hand_detail::OnScreen(widget, "typing")) return false;
    if (!widget->isEnabled() || !(widget->focusPolicy() & Qt::ClickFocus)) {
        qWarning("typing: %s does not take the focus", qPrintable(widget->objectName()));
        return false;
    }
    widget->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(widget, text);
    return true;
}

}  // namespace kvx::test
