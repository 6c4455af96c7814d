/*
 * Presents a spin button to assistive technology as one control with two child buttons, although
 * the halves are only painted and are no widgets. SpinButton's constructor has the factory
 * installed; Qt then gets a SpinButtonAccessible from it, whose child() makes each half on first
 * request and remembers its cache id. Actions on the control or on a half end in pressHalf(),
 * which calls the button's public slots, so the owner receives the same signals as from a click.
 */
#include "widgets/spin_button_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <array>

#include "widgets/spin_button.h"

namespace kvx {

namespace {

using Half = SpinButton::Half;

// Qt withholds mouse and key input from a disabled widget, but stepUp() and stepDown() do not
// check for it, so this path has to.
void pressHalf(SpinButton* button, Half half) {
    if (!button || !button->isEnabled()) return;
    if (half == Half::Up) button->stepUp();
    else button->stepDown();
}

// One half; it has no QObject of its own, so it lives in the accessibility cache under
// an id owned by the control's interface.
class SpinHalfAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The parent is a plain pointer because SpinButtonAccessible deletes its halves in its
    // destructor. The button is guarded, as it may be gone before the interfaces are.
    SpinHalfAccessible(SpinButton* button, QAccessibleInterface* parent, Half half)
        : button_(button), parent_(parent), half_(half) {}

    bool isValid() const override { return !button_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent_->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return parent_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        // Every spin button has the two halves: the owner's name tells them apart.
        const QString half = half_ == Half::Up ? QStringLiteral("Increase") : QStringLiteral("Decrease");
        // The upper half of a control named "Port" reads "Increase Port"; without a name it is
        // just "Increase".
        const QString owner = parent_->text(QAccessible::Name);
        return owner.isEmpty() ? half : half + QLatin1Char(' ') + owner;
    }

    QRect rect() const override {
        if (!button_) return {};
        const QRect r = button_->halfRect(half_);
        // Only the corner is mapped to the screen; the size carries over unchanged.
        return QRect(button_->mapToGlobal(r.topLeft()), r.size());
    }

    // A button that no longer exists is reported as both disabled and invisible.
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!button_ || !button_->isEnabled()) s.disabled = true;
        if (!button_ || !button_->isVisible()) s.invisible = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) pressHalf(button_, half_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SpinButton> button_;
    QAccessibleInterface* parent_;
    Half half_;
};

class SpinButtonAccessible : public QAccessibleWidget {
public:
    explicit SpinButtonAccessible(SpinButton* button)
        : QAccessibleWidget(button, QAccessible::SpinBox) {}

    // An id of 0 marks a half that was not asked for, so there is nothing to delete.
    ~SpinButtonAccessible() override {
        for (QAccessible::Id id : halfIds_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return 2; }

    // Index 0 is the upper half and 1 the lower, the order indexOfChild() relies on. Qt's cache
    // owns the registered half and this object keeps its id, so repeated calls return the same
    // interface.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index > 1) return nullptr;
        QAccessible::Id& id = halfIds_[std::size_t(index)];
        if (!id) {
            auto* self = const_cast<SpinButtonAccessible*>(this);
            id = QAccessible::registerAccessibleInterface(
                new SpinHalfAccessible(button(), self, index == 0 ? Half::Up : Half::Down));
        }
        return QAccessible::accessibleInterface(id);
    }

    // Makes nothing: a half not registered yet cannot be the one the caller holds.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < 2; ++i)
            if (halfIds_[std::size_t(i)] && QAccessible::accessibleInterface(halfIds_[std::size_t(i)]) == child)
                return i;
        return -1;
    }

    // The point and the halves' rectangles are both in screen coordinates, so they compare
    // directly. Halves not made yet are made here through child().
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < 2; ++i)
            if (child(i)->rect().contains(x, y)) return child(i);
        return nullptr;
    }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }

    // Names other than the two added above go to the base class, which handles the actions it
    // listed itself.
    void doAction(const QString& name) override {
        if (name == increaseAction()) pressHalf(button(), Half::Up);
        else if (name == decreaseAction()) pressHalf(button(), Half::Down);
        else QAccessibleWidget::doAction(name);
    }

private:
    // The cast holds because the constructor accepts nothing but a SpinButton. The result can be
    // null once the widget is gone, which pressHalf() tolerates.
    SpinButton* button() const { return static_cast<SpinButton*>(widget()); }

    mutable std::array<QAccessible::Id, 2> halfIds_{};
};

// The class name is ignored and the object's type decides, so classes derived from SpinButton are
// served too. Null leaves other objects to other factories.
QAccessibleInterface* spinButtonFactory(const QString&, QObject* object) {
    if (auto* button = qobject_cast<SpinButton*>(object)) return new SpinButtonAccessible(button);
    return nullptr;
}

}  // namespace

// Called for each SpinButton constructed; the static initializer installs the factory on the first
// call only.
void installSpinButtonAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(spinButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace kvx
