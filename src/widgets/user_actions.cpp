/*
 * Turns two user gestures into plain callbacks. The first joins a button's pressed, clicked and
 * toggled signals through a shared flag, so that one click runs the action once whether or not it
 * changes the selection. The second is an event filter that swallows chosen keys on a widget and
 * runs the action in their place.
 */
#include "widgets/user_actions.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

#include <memory>
#include <vector>

namespace kvx {

void OnOptionClick(QAbstractButton* option, std::function<void()> action) {
    auto run = std::make_shared<std::function<void()>>(std::move(action));
    // Whether the option was selected when the gesture began: a click then
    // changes nothing, and only clicked() tells of it.
    auto wasSelected = std::make_shared<bool>(false);
    // On a click that selects the option, pressed comes first and stores false, toggled runs the
    // action, and clicked then finds false and stays quiet.
    QObject::connect(option, &QAbstractButton::pressed, option,
                     [option, wasSelected] { *wasSelected = option->isChecked(); });
    QObject::connect(option, &QAbstractButton::clicked, option, [option, run, wasSelected] {
        if (*wasSelected && option->isChecked()) (*run)();
        *wasSelected = false;
    });
    QObject::connect(option, &QAbstractButton::toggled, option, [run](bool selected) {
        if (selected) (*run)();
    });
}

namespace {

class KeyFilter : public QObject {
public:
    // The widget becomes the filter's parent and deletes it, so installing code keeps no pointer.
    KeyFilter(QWidget* widget, std::initializer_list<int> keys, std::function<void()> action)
        : QObject(widget), keys_(keys), action_(std::move(action)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!Ours(*key)) return false;
        // A window shortcut on the same key must not take it from the control.
        if (type == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which is
            // where the action runs; running it here too would fire it twice.
            event->accept();
            return true;
        }
        action_();
        return true;
    }

private:
    bool Ours(const QKeyEvent& key) const {
        if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // Enter is folded into Return before the comparison, so keys_ must list Key_Return; a
        // listed Key_Enter never matches.
        const int k = key.key() == Qt::Key_Enter ? int(Qt::Key_Return) : key.key();
        for (int wanted : keys_)
            if (wanted == k) return true;
        return false;
    }

    std::vector<int> keys_;
    std::function<void()> action_;
};

}  // namespace

void OnKeys(QWidget* widget, std::initializer_list<int> keys, std::function<void()> action) {
    widget->installEventFilter(new KeyFilter(widget, keys, std::move(action)));
}

}  // namespace kvx
