#include "widgets/digit_spinner.h"

#include <QEvent>
#include <QGridLayout>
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
    led_->setMinimumSize(kCells * 22, 44);
    led_->setValue(0.0);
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
    if (watched == led_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) placeButtons();
    return QWidget::eventFilter(watched, event);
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
