#include "widgets/digit_spinner.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "widgets/led_display.h"
#include "widgets/spin_button.h"

namespace kvx {

namespace {

// The step of button i, 10^i x 0.01 degrees, held in single precision.
float StepOf(int index) { return static_cast<float>(std::pow(10.0, index) * 0.01); }

// A bound as the comparison uses it: soft limits are kept in single precision.
double Effective(double bound, DigitSpinner::Precision precision) {
    return precision == DigitSpinner::Precision::Single ? double(static_cast<float>(bound)) : bound;
}

// The value as the comparison sees it.
double AsSingle(double value) { return double(static_cast<float>(value)); }

const char* const kDigitNames[DigitSpinner::kButtonCount] = {"hundredths", "tenths", "units", "tens", "hundreds"};

// Digit positions of the display: sign, five integer digits and two decimals.
constexpr int kCells = 8;

// The x range of digit cell `cell` in a display of `width` x `height` with `cells`
// cells and a small decimal point: the seven-segment layout spaces the digits
// evenly and centres the row.
std::pair<int, int> CellSpan(int width, int height, int cells, int cell) {
    const int digitSpace = 2;
    const int xSegLen = width * 5 / (cells * (5 + digitSpace) + digitSpace);
    const int ySegLen = height * 5 / 12;
    const int segLen = std::min(xSegLen, ySegLen);
    const int xAdvance = segLen * (5 + digitSpace) / 5;
    const int xOffset = (width - cells * xAdvance + segLen / 5) / 2;
    const int left = xOffset + xAdvance * cell;
    return {left, left + xAdvance};
}

}  // namespace

DigitSpinner::DigitSpinner(const QString& ledName, const QString& buttonName, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    led_ = new LedDisplay(this);
    led_->setObjectName(ledName);
    led_->setMinimumSize(kCells * 20, 44);
    led_->setValue(0.0);
    // The display is where a value is typed.
    led_->setFocusPolicy(Qt::StrongFocus);
    led_->setAccessibleDescription(QStringLiteral("Type a value and press Return; Escape undoes the typing"));
    led_->installEventFilter(this);
    grid->addWidget(led_, 0, 0);

    buttonRow_ = new QWidget(this);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new SpinButton(buttonRow_);
        b->setObjectName(QStringLiteral("%1(%2)").arg(buttonName).arg(i));
        b->setIndex(i);
        connect(b, &SpinButton::spinUp, this, &DigitSpinner::spinUp);
        connect(b, &SpinButton::spinDown, this, &DigitSpinner::spinDown);
        buttons_[std::size_t(i)] = b;
    }
    // Left to right in tab order, as they stand: hundreds first.
    for (int i = kButtonCount - 1; i > 0; --i) setTabOrder(buttons_[std::size_t(i)], buttons_[std::size_t(i - 1)]);
    buttonRow_->setMinimumHeight(buttons_[0]->sizeHint().height());
    grid->addWidget(buttonRow_, 1, 0);
}

double DigitSpinner::value() const { return led_->value(); }

void DigitSpinner::setValue(double degrees) {
    const double before = led_->value();
    led_->setValue(degrees);
    if (before != degrees) emit valueChanged(degrees);
}

void DigitSpinner::setBounds(const Bounds& bounds) {
    source_ = nullptr;
    bounds_ = bounds;
}

void DigitSpinner::setMinimum(std::optional<double> minimum) {
    Bounds b = this->bounds();
    b.minimum = minimum;
    setBounds(b);
}

void DigitSpinner::setMaximum(std::optional<double> maximum) {
    Bounds b = this->bounds();
    b.maximum = maximum;
    setBounds(b);
}

void DigitSpinner::setBoundsSource(std::function<Bounds()> source) { source_ = std::move(source); }

DigitSpinner::Bounds DigitSpinner::bounds() const { return source_ ? source_() : bounds_; }

double DigitSpinner::Stepped(double value, int index, bool up, const Bounds& bounds) {
    const double step = double(StepOf(std::clamp(index, 0, kButtonCount - 1)));
    if (up) {
        value += step;
        if (bounds.maximum) {
            const double maximum = Effective(*bounds.maximum, bounds.precision);
            if (AsSingle(value) > maximum) value = maximum;
        }
        // Past the top of the 24-bit range the wire form wraps to a negative angle.
        if (std::nearbyint(value * 100.0) > std::nearbyint(kWireMaximum * 100.0)) value = kWireMaximum;
    } else {
        value -= step;
        if (bounds.minimum) {
            const double minimum = Effective(*bounds.minimum, bounds.precision);
            if (AsSingle(value) < minimum) value = minimum;
        }
        if (std::nearbyint(value * 100.0) < std::nearbyint(kWireMinimum * 100.0)) value = kWireMinimum;
    }
    return value;
}

double DigitSpinner::Typed(double typed, const Bounds& bounds) {
    double value = typed;
    if (bounds.maximum) {
        const double maximum = Effective(*bounds.maximum, bounds.precision);
        if (AsSingle(value) > maximum) value = maximum;
    }
    if (bounds.minimum) {
        const double minimum = Effective(*bounds.minimum, bounds.precision);
        if (AsSingle(value) < minimum) value = minimum;
    }
    return std::clamp(value, kWireMinimum, kWireMaximum);
}

void DigitSpinner::spinUp(int index) { setValue(Stepped(value(), index, true, bounds())); }

void DigitSpinner::spinDown(int index) { setValue(Stepped(value(), index, false, bounds())); }

void DigitSpinner::clear() { setValue(0.0); }

QPushButton* DigitSpinner::addClearButton(const QString& objectName) {
    if (!clear_) {
        clear_ = new QPushButton(QStringLiteral("CL"), this);
        clear_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        clear_->setMaximumWidth(clear_->fontMetrics().horizontalAdvance(QStringLiteral("CL")) + 16);
        connect(clear_, &QPushButton::clicked, this, &DigitSpinner::clear);
        static_cast<QGridLayout*>(layout())->addWidget(clear_, 0, 1, Qt::AlignVCenter);
    }
    clear_->setObjectName(objectName);
    if (!led_->accessibleName().isEmpty()) clear_->setAccessibleName(QStringLiteral("Clear %1").arg(led_->accessibleName().toLower()));
    return clear_;
}

void DigitSpinner::setEntryName(const QString& name) {
    led_->setAccessibleName(name);
    for (int i = 0; i < kButtonCount; ++i)
        buttons_[std::size_t(i)]->setAccessibleName(
            QStringLiteral("%1 %2").arg(name, QString::fromLatin1(kDigitNames[i])));
    if (clear_) clear_->setAccessibleName(QStringLiteral("Clear %1").arg(name.toLower()));
}

void DigitSpinner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

bool DigitSpinner::eventFilter(QObject* watched, QEvent* event) {
    if (watched != led_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
        placeButtons();
        break;
    case QEvent::ShortcutOverride: {
        // While typing, Return and Escape end the entry rather than reach a
        // window shortcut (Escape is Stop); a digit is always the entry's.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ending = key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((typing() && ending) || (!ending && typeKey(QKeyEvent(QEvent::None, key->key(), key->modifiers(), key->text()))))
            event->accept();
        break;
    }
    case QEvent::KeyPress:
        if (typeKey(*static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::FocusOut:
        applyTyped();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Digits, one point, a sign and Backspace build the entry; a key event of type
// None only asks whether the key is one of these.
bool DigitSpinner::typeKey(const QKeyEvent& key) {
    const bool ask = key.type() == QEvent::None;
    if ((key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier) return false;
    const int k = key.key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (!typing()) return false;
        if (!ask) applyTyped();
        return true;
    }
    if (k == Qt::Key_Escape) {
        if (!typing()) return false;
        if (!ask) dropTyped();
        return true;
    }
    const QString text = key.text();
    const QChar c = text.size() == 1 ? text.front() : QChar();
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool point = c == QLatin1Char('.') || c == QLatin1Char(',');
    const bool minus = c == QLatin1Char('-');
    const bool back = k == Qt::Key_Backspace;
    if (!digit && !point && !minus && !back) return false;
    if (ask) return true;

    // The first key replaces the value shown, as typing over a selected field;
    // Backspace edits it instead.
    QString t = typed_.value_or(back ? led_->text() : QString());
    const bool negative = t.startsWith(QLatin1Char('-'));
    QString digits = negative ? t.mid(1) : t;
    const qsizetype at = digits.indexOf(QLatin1Char('.'));
    if (back) {
        digits.chop(1);
    } else if (minus) {
        t = (negative ? QString() : QStringLiteral("-")) + digits;
        typed_ = t;
        led_->showTyped(t);
        return true;
    } else if (point) {
        if (at < 0) digits += digits.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".");
    } else if (at >= 0 ? digits.size() - at <= 2 : digits.size() < 5) {
        // Hundredths at most, and no more whole degrees than the wire holds.
        digits += c;
    }
    t = (negative ? QStringLiteral("-") : QString()) + digits;
    typed_ = t;
    led_->showTyped(t);
    return true;
}

void DigitSpinner::applyTyped() {
    if (!typed_) return;
    bool ok = false;
    const double typed = typed_->toDouble(&ok);  // C locale: the point is '.'
    typed_.reset();
    // Nothing but a sign or a point typed: nothing to apply.
    if (!ok) {
        led_->showValue();
        return;
    }
    const double before = value();
    setValue(Typed(typed, bounds()));
    // The same value typed again shows it as the value again.
    if (value() == before) led_->showValue();
}

void DigitSpinner::dropTyped() {
    typed_.reset();
    led_->showValue();
}

// Each button under its own digit: hundreds under the third integer digit from
// the right, hundredths under the last.
void DigitSpinner::placeButtons() {
    const int cells = std::max(led_->digitCount(), kCells);
    const int rowHeight = buttonRow_->height();
    const int shift = led_->x() - buttonRow_->x();
    for (int i = 0; i < kButtonCount; ++i) {
        const auto [left, right] = CellSpan(led_->width(), led_->height(), cells, cells - 1 - i);
        const int width = std::max(right - left - 2, 12);
        buttons_[std::size_t(i)]->setGeometry(shift + left, 0, width, rowHeight);
    }
}

}  // namespace kvx
