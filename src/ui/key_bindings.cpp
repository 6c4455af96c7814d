#include "ui/key_bindings.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QShortcut>

#include <algorithm>

namespace kvx {

std::vector<ButtonKey> ButtonKeys() {
    return {
        {"StartBut", QKeySequence(QStringLiteral("Alt+S"))}, {"ExitBut", QKeySequence(QStringLiteral("Alt+X"))},
        {"StopBut", QKeySequence(Qt::Key_Escape)},           {"ResetBut", QKeySequence(QStringLiteral("Alt+R"))},
        {"Command1", QKeySequence(QStringLiteral("Alt+A"))}, {"Command2", QKeySequence(QStringLiteral("Alt+O"))},
    };
}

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

    for (const auto& k : ButtonKeys()) {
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

namespace {

bool IsStop(const QWidget* w) { return w->focusPolicy() != Qt::NoFocus || w->focusProxy(); }

struct Block {
    QWidget* widget;
    QRect rect;  // in the coordinates of the root
    bool leaf;   // a control itself, not a group of them
};

bool HoldsStops(const QWidget* w) {
    for (const QWidget* c : w->findChildren<QWidget*>())
        if (IsStop(c) && !c->isWindow()) return true;
    return false;
}

// The shown children of `container` that are controls or hold some.
std::vector<Block> Blocks(QWidget* container, QWidget* root) {
    std::vector<Block> blocks;
    for (QObject* o : container->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || c->isHidden()) continue;
        const bool leaf = IsStop(c);
        if (!leaf && !HoldsStops(c)) continue;
        blocks.push_back({c, QRect(c->mapTo(root, QPoint(0, 0)), c->size()), leaf});
    }
    return blocks;
}

// Splits blocks into bands along one axis wherever a gap crosses them all.
std::vector<std::vector<Block>> Bands(std::vector<Block> blocks, bool rows) {
    const auto start = [rows](const Block& b) { return rows ? b.rect.top() : b.rect.left(); };
    const auto end = [rows](const Block& b) { return rows ? b.rect.bottom() : b.rect.right(); };
    std::stable_sort(blocks.begin(), blocks.end(), [&](const Block& a, const Block& b) { return start(a) < start(b); });
    std::vector<std::vector<Block>> bands;
    int reach = 0;
    for (const Block& b : blocks) {
        if (bands.empty() || start(b) > reach) {
            bands.push_back({});
            reach = end(b);
        }
        bands.back().push_back(b);
        reach = std::max(reach, end(b));
    }
    return bands;
}

// Rows top to bottom, each row's columns left to right, each column's rows again;
// blocks that overlap both ways go top to bottom, then left to right.
void OrderBlocks(std::vector<Block> blocks, QWidget* root, std::vector<QWidget*>* out) {
    if (blocks.size() > 1) {
        for (bool rows : {true, false}) {
            auto bands = Bands(blocks, rows);
            if (bands.size() > 1) {
                for (auto& band : bands) OrderBlocks(std::move(band), root, out);
                return;
            }
        }
        std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
            return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
        });
    }
    for (const Block& b : blocks) {
        if (b.leaf) {
            out->push_back(b.widget);
        } else {
            OrderBlocks(Blocks(b.widget, root), root, out);
        }
    }
}

}  // namespace

void MakeKeyboardReachable(QWidget* root) {
    for (auto* slider : root->findChildren<QAbstractSlider*>()) {
        // A scroll area's own bars move with the keys of the area.
        bool own = false;
        for (QWidget* a = slider->parentWidget(); a && !own; a = a == root ? nullptr : a->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(a);
            own = area && !area->viewport()->isAncestorOf(slider);
        }
        if (own) continue;
        if (slider->focusPolicy() == Qt::NoFocus) slider->setFocusPolicy(Qt::StrongFocus);
        // QScrollBar inverts its keys so that Down increases a vertical bar;
        // on a horizontal one that makes Right decrease it.
        if (qobject_cast<QScrollBar*>(slider) && slider->orientation() == Qt::Horizontal)
            slider->setInvertedControls(false);
    }
}

std::vector<QWidget*> ReadingOrder(QWidget* root) {
    std::vector<QWidget*> order;
    OrderBlocks(Blocks(root, root), root, &order);
    return order;
}

void ChainTabOrder(const std::vector<QWidget*>& order) {
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void ApplyReadingOrder(QWidget* column, const std::vector<QWidget*>& after) {
    MakeKeyboardReachable(column);
    std::vector<QWidget*> order = ReadingOrder(column);
    order.insert(order.end(), after.begin(), after.end());
    ChainTabOrder(order);
}

void ApplyPageOrder(QTabWidget* tabs) {
    auto* scroll = qobject_cast<QScrollArea*>(tabs->currentWidget());
    QWidget* page = scroll && scroll->widget() ? scroll->widget() : tabs->currentWidget();
    if (!page) return;
    // The tab bar, the arrows that scroll it (when the tabs do not fit), the page.
    std::vector<QWidget*> order{tabs->tabBar()};
    auto arrows = tabs->tabBar()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    std::sort(arrows.begin(), arrows.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    order.insert(order.end(), arrows.begin(), arrows.end());
    const auto controls = ReadingOrder(page);
    order.insert(order.end(), controls.begin(), controls.end());
    ChainTabOrder(order);
}

}  // namespace kvx
