#include "widgets/led_display.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

namespace kvx {

namespace {

// Qt's own interface for QLCDNumber reports the value only while the display has no
// accessible name, and rounds it to six significant digits (-83886.08 reads "-83886.1").
// This one reports the digits actually shown, as the value, beside the owner's name.
class LedDisplayAccessible : public QAccessibleWidget {
public:
    explicit LedDisplayAccessible(LedDisplay* display)
        : QAccessibleWidget(display, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* display = static_cast<const LedDisplay*>(widget());
        switch (t) {
        case QAccessible::Name:
            return display->accessibleName().isEmpty() ? display->text()
                                                       : display->accessibleName();
        case QAccessible::Value:
            return display->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* ledDisplayAccessibleFactory(const QString&, QObject* object) {
    if (auto* display = qobject_cast<LedDisplay*>(object)) return new LedDisplayAccessible(display);
    return nullptr;
}

// Minimum digit positions: sign, five integer digits and two decimals of -83886.08,
// the most negative angle the unit can report.
constexpr int kMinDigits = 8;

}  // namespace

LedDisplay::LedDisplay(QWidget* parent) : QLCDNumber(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ledDisplayAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    // The point sits between digits instead of taking a digit position of its own.
    setSmallDecimalPoint(true);
    setSegmentStyle(QLCDNumber::Flat);
    setDigitCount(kMinDigits);
    refresh();
}

void LedDisplay::setValue(double value) {
    value_ = value;
    refresh();
}

void LedDisplay::setDecimals(int decimals) {
    decimals_ = std::clamp(decimals, 0, 6);
    refresh();
}

void LedDisplay::refresh() {
    QString shown = QString::number(value_, 'f', decimals_);
    // A small negative number rounds to zero; a display reading "-0.00" looks like a fault.
    if (shown.startsWith(QLatin1Char('-')) && QStringView(shown).mid(1).toDouble() == 0.0)
        shown.remove(0, 1);
    if (shown == text_) return;
    text_ = shown;
    // QLCDNumber silently drops digits that do not fit; widen instead, so a number is
    // never shown wrong.
    const int points = smallDecimalPoint() ? int(text_.count(QLatin1Char('.'))) : 0;
    const int needed = int(text_.size()) - points;
    if (needed > digitCount()) setDigitCount(needed);
    display(text_);

    QAccessibleValueChangeEvent event(this, text_);
    QAccessible::updateAccessibility(&event);
}

}  // namespace kvx
