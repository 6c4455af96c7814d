/*
 * Paints a round lamp in its current colour and puts that colour into words. setColor() and
 * setStates() may come in either order: each rebuilds the accessible description from the colour
 * and the state list together. Without a matching state the description is just the colour's name.
 */
#include "widgets/indicator_lamp.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStringList>

#include <array>

namespace kvx {

namespace {
struct NamedColor {
    QRgb rgb;
    const char* name;
};
constexpr std::array<NamedColor, 7> kNames = {{
    {qRgb(0xFF, 0x00, 0x00), "red"},
    {qRgb(0xFF, 0xFF, 0x00), "yellow"},
    {qRgb(0x00, 0xFF, 0x00), "green"},
    {qRgb(0xE0, 0xE0, 0xE0), "grey"},
    {qRgb(0x80, 0x00, 0x00), "dark red"},
    {qRgb(0x80, 0x80, 0x00), "olive"},
    {qRgb(0x00, 0x80, 0x00), "dark green"},
}};
// A lamp is a picture to read, not a panel: assistive technology lists it by its
// name, with the state in its description. (Qt's Indicator role does not cross the
// AT-SPI bridge; it arrives as "unknown".)
QAccessibleInterface* lampAccessibleFactory(const QString&, QObject* object) {
    // Null for other objects leaves them to the remaining accessibility factories.
    if (auto* lamp = qobject_cast<IndicatorLamp*>(object)) return new QAccessibleWidget(lamp, QAccessible::Graphic);
    return nullptr;
}
}  // namespace

IndicatorLamp::IndicatorLamp(QWidget* parent) : QWidget(parent) {
    // A function-local static, so the factory is installed with the first lamp and not again for
    // later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(lampAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // color_ is still an invalid QColor here, so this passes setColor()'s equality test and sets a
    // first description.
    setColor(QColor(0xE0, 0xE0, 0xE0));
}

QString IndicatorLamp::colorName(const QColor& color) {
    for (const auto& n : kNames)
        if (color.rgb() == n.rgb) return QString::fromLatin1(n.name);
    return color.name();
}

void IndicatorLamp::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    setAccessibleDescription(stateDescription());
    update();
}

void IndicatorLamp::setStates(const QString& what, std::vector<State> states) {
    states_ = std::move(states);
    QStringList lines{what};
    for (const State& s : states_) {
        QString name = colorName(s.color);
        // colorName() gives a listed name or "#rrggbb", so there is a first character to change.
        name[0] = name[0].toUpper();
        lines << QStringLiteral("%1: %2").arg(name, s.meaning);
    }
    setToolTip(lines.join(QLatin1Char('\n')));
    setAccessibleDescription(stateDescription());
}

QString IndicatorLamp::stateDescription() const {
    for (const State& s : states_) {
        // rgb() leaves out alpha, so colours differing only in transparency match; with duplicates
        // the first state wins.
        if (s.color.rgb() == color_.rgb())
            return QStringLiteral("%1, %2: %3")
                .arg(s.on ? QStringLiteral("on") : QStringLiteral("off"), colorName(color_), s.meaning);
    }
    return colorName(color_);
}

void IndicatorLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2 pixels leave room for the outline: a 20 x 16 widget gets a circle of 14 at (3, 1).
    const int d = qMin(width(), height()) - 2;
    const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    p.setPen(QPen(palette().color(QPalette::Shadow), 1));
    p.setBrush(color_);
    p.drawEllipse(r);
}

}  // namespace kvx
