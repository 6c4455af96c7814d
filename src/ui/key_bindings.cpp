#include "ui/key_bindings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>

namespace kvx {

namespace {

struct ButtonKey {
    const char* name;
    QKeySequence key;
};

}  // namespace

void BindWindowKeys(QMainWindow* window) {
    // Each menu by the first letter of its title.
    QMenuBar* bar = window->menuBar();
    for (QAction* action : bar->actions()) {
        QMenu* menu = action->menu();
        if (!menu || menu->title().isEmpty()) continue;
        const QKeySequence key(QStringLiteral("Alt+") + menu->title().at(0).toUpper());
        auto* shortcut = new QShortcut(key, window);
        shortcut->setObjectName(menu->objectName() + QStringLiteral("Key"));
        QObject::connect(shortcut, &QShortcut::activated, bar, [bar, action] { bar->setActiveAction(action); });
    }

    const ButtonKey keys[] = {
        {"StartBut", QKeySequence(QStringLiteral("Alt+S"))}, {"ExitBut", QKeySequence(QStringLiteral("Alt+X"))},
        {"StopBut", QKeySequence(Qt::Key_Escape)},           {"ResetBut", QKeySequence(QStringLiteral("Alt+R"))},
        {"Command1", QKeySequence(QStringLiteral("Alt+A"))}, {"Command2", QKeySequence(QStringLiteral("Alt+O"))},
    };
    for (const auto& k : keys) {
        // Only the window's own controls: a secondary window may use the same names.
        for (auto* button : window->findChildren<QAbstractButton*>(QString::fromLatin1(k.name))) {
            if (button->window() == window) button->setShortcut(k.key);
        }
    }
    if (auto* exit = window->findChild<QAbstractButton*>(QStringLiteral("ExitBut"))) {
        auto* quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), window);
        quit->setObjectName(QStringLiteral("QuitKey"));
        QObject::connect(quit, &QShortcut::activated, exit, &QAbstractButton::click);
    }
}

void ApplyReadingOrder(QWidget* column, const std::vector<QWidget*>& after) {
    struct Item {
        QWidget* widget;
        QRect rect;
    };
    std::vector<Item> items;
    for (QWidget* w : column->findChildren<QWidget*>()) {
        if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            if (slider->focusPolicy() == Qt::NoFocus) slider->setFocusPolicy(Qt::StrongFocus);
            // QScrollBar inverts its keys so that Down increases a vertical bar;
            // on a horizontal one that makes Right decrease it.
            if (qobject_cast<QScrollBar*>(slider) && slider->orientation() == Qt::Horizontal)
                slider->setInvertedControls(false);
        }
        if (!(w->focusPolicy() & Qt::TabFocus) || w->isHidden() || w->focusProxy()) continue;
        items.push_back({w, QRect(w->mapTo(column, QPoint(0, 0)), w->size())});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.rect.top() < b.rect.top(); });
    // Rows: a control whose middle lies within the first control of a row joins it.
    std::vector<QWidget*> order;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i + 1;
        while (end < items.size() && items[end].rect.center().y() <= items[i].rect.bottom()) ++end;
        std::stable_sort(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(end),
                         [](const Item& a, const Item& b) { return a.rect.left() < b.rect.left(); });
        for (std::size_t j = i; j < end; ++j) order.push_back(items[j].widget);
        i = end;
    }
    order.insert(order.end(), after.begin(), after.end());
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace kvx
