#include "widgets/led_display.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace kvx {

namespace {

// Qt's own interface for QLCDNumber reports the value only while the display has no
// accessible name, and rounds it to six significant digits (-83886.08 reads "-83886.1").
// This one reads as the display shows: the digits shown are its text (through the
// text interface, which crosses the desktop accessibility bus) and its value text,
// and its number through the value interface is the number shown, never the
// float behind it (123.45 reads 123.45, not 123.45000000484288).
class LedDisplayAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public QAccessibleTextInterface {
public:
    explicit LedDisplayAccessible(LedDisplay* display) : QAccessibleWidget(display, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return display()->accessibleName().isEmpty() ? display()->text() : display()->accessibleName();
        case QAccessible::Value: return display()->text();
        default: return QAccessibleWidget::text(t);
        }
    }

    // The value interface: the number shown (while the keys typed make no number
    // yet, the value they replace, as it was shown).
    QVariant currentValue() const override {
        bool ok = false;
        const double shown = display()->text().toDouble(&ok);
        return ok ? shown : QString::number(display()->value(), 'f', display()->decimals()).toDouble();
    }
    void setCurrentValue(const QVariant&) override {}  // a display, not an entry
    QVariant maximumValue() const override { return display()->maximum(); }
    QVariant minimumValue() const override { return display()->minimum(); }
    QVariant minimumStepSize() const override { return std::pow(10.0, -display()->decimals()); }

    // The text interface: the characters shown, read only, no selection.
    QString text(int startOffset, int endOffset) const override {
        const QString t = display()->text();
        const int from = std::clamp(startOffset, 0, int(t.size()));
        const int to = endOffset < 0 ? int(t.size()) : std::clamp(endOffset, from, int(t.size()));
        return t.mid(from, to - from);
    }
    int characterCount() const override { return int(display()->text().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = std::max(offset, characterCount());
        return {};
    }

private:
    const LedDisplay* display() const { return static_cast<const LedDisplay*>(widget()); }
};

QAccessibleInterface* ledDisplayAccessibleFactory(const QString&, QObject* object) {
    if (auto* display = qobject_cast<LedDisplay*>(object)) return new LedDisplayAccessible(display);
    return nullptr;
}

// Minimum digit positions: sign, five integer digits and two decimals of -83886.08,
// the most negative angle the unit can report.
constexpr int kMinDigits = 8;

// Segments a..g as bits 0..6: top, top right, bottom right, bottom, bottom left,
// top left, middle.
std::uint8_t SegmentsOf(QChar c) {
    static constexpr std::array<std::uint8_t, 10> digits = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                            0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (c.isDigit()) return digits[std::size_t(c.digitValue())];
    if (c == QLatin1Char('-')) return 0x40;
    return 0;
}

// A segment as a pointed bar from `from` to `to` (centre line), `t` thick.
QPolygonF Bar(QPointF from, QPointF to, double t) {
    const double gap = t * 0.18;
    const bool horizontal = from.y() == to.y();
    const QPointF along = horizontal ? QPointF(1, 0) : QPointF(0, 1);
    const QPointF across = horizontal ? QPointF(0, 1) : QPointF(1, 0);
    const QPointF a = from + along * gap;
    const QPointF b = to - along * gap;
    const double h = t / 2;
    return QPolygonF({a, a + along * h - across * h, b - along * h - across * h, b, b - along * h + across * h,
                      a + along * h + across * h});
}

struct Cell {
    QChar c = QLatin1Char(' ');
    bool point = false;
};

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
    // Bright green on near black: a contrast ratio of about 14 to 1.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x0C, 0x10, 0x0D));
    pal.setColor(QPalette::WindowText, QColor(0x5C, 0xFF, 0x7A));
    setPalette(pal);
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

void LedDisplay::setRange(double minimum, double maximum) {
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
}

void LedDisplay::refresh() {
    // Bit for bit the same value (so not a NaN, nor -0 for 0) formats the same.
    if (formattedDecimals_ != decimals_ || std::memcmp(&formattedValue_, &value_, sizeof value_) != 0) {
        QString shown = QString::number(value_, 'f', decimals_);
        // A small negative number rounds to zero; a display reading "-0.00" looks like a fault.
        if (shown.startsWith(QLatin1Char('-')) && QStringView(shown).mid(1).toDouble() == 0.0)
            shown.remove(0, 1);
        formatted_ = std::move(shown);
        formattedValue_ = value_;
        formattedDecimals_ = decimals_;
    }
    if (formatted_ == text_) return;
    show(formatted_);
}

void LedDisplay::showTyped(const QString& typed) {
    if (typed != text_) show(typed);
}

void LedDisplay::showValue() {
    text_.clear();
    refresh();
}

void LedDisplay::show(const QString& shown) {
    const QString before = text_;
    text_ = shown;
    // QLCDNumber silently drops digits that do not fit; widen instead, so a number is
    // never shown wrong.
    const int points = smallDecimalPoint() ? int(text_.count(QLatin1Char('.'))) : 0;
    const int needed = int(text_.size()) - points;
    if (needed > digitCount()) setDigitCount(needed);
    display(text_);
    update();

    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent text(this, 0, before, text_);
        QAccessible::updateAccessibility(&text);
        bool ok = false;
        const double number = text_.toDouble(&ok);
        QAccessibleValueChangeEvent value(this, ok ? number : value_);
        QAccessible::updateAccessibility(&value);
    }
}

void LedDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor face = palette().color(QPalette::Window);
    QColor lit = palette().color(QPalette::WindowText);
    if (!isEnabled()) lit = QColor::fromRgbF(lit.redF() * 0.55f, lit.greenF() * 0.55f, lit.blueF() * 0.55f);
    // Unlit segments: a trace of the lit colour on the face.
    const QColor unlit = QColor::fromRgbF(face.redF() * 0.9f + lit.redF() * 0.1f,
                                          face.greenF() * 0.9f + lit.greenF() * 0.1f,
                                          face.blueF() * 0.9f + lit.blueF() * 0.1f);
    // An entry that has the keyboard says so with a highlighted frame.
    const bool focused = hasFocus();
    p.setPen(QPen(palette().color(focused ? QPalette::Highlight : QPalette::Mid), focused ? 2 : 1));
    p.setBrush(face);
    const double inset = focused ? 1.0 : 0.5;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 3, 3);

    std::vector<Cell> cells;
    for (QChar c : text_) {
        if (c == QLatin1Char('.')) {
            if (cells.empty()) cells.push_back({});
            cells.back().point = true;
        } else {
            cells.push_back({c, false});
        }
    }
    const int n = std::max<int>(digitCount(), int(cells.size()));
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    if (area.width() <= 0 || area.height() <= 0 || n == 0) return;
    const double cellW = area.width() / n;
    const double h = std::min(area.height(), cellW * 1.9);
    const double w = std::min(cellW * 0.72, h * 0.56);
    const double t = std::max(1.5, std::min(w * 0.26, h * 0.14));
    const double top = area.center().y() - h / 2;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const int at = i - (n - int(cells.size()));
        const Cell cell = at >= 0 ? cells[std::size_t(at)] : Cell{};
        const double x = area.left() + i * cellW + (cellW - w) * 0.35;
        const double l = x + t / 2, r = x + w - t / 2;
        const double y0 = top + t / 2, ym = top + h / 2, y1 = top + h - t / 2;
        const std::array<QPolygonF, 7> segments = {
            Bar({l, y0}, {r, y0}, t), Bar({r, y0}, {r, ym}, t), Bar({r, ym}, {r, y1}, t), Bar({l, y1}, {r, y1}, t),
            Bar({l, ym}, {l, y1}, t), Bar({l, y0}, {l, ym}, t), Bar({l, ym}, {r, ym}, t),
        };
        const std::uint8_t on = SegmentsOf(cell.c);
        for (std::size_t s = 0; s < segments.size(); ++s) {
            p.setBrush((on >> s) & 1 ? lit : unlit);
            p.drawPolygon(segments[s]);
        }
        p.setBrush(cell.point ? lit : unlit);
        const double d = t * 1.1;
        p.drawEllipse(QRectF(x + w + (cellW - w) * 0.33 - d / 2, top + h - d, d, d));
    }
}

}  // namespace kvx
