/*
 * Holds the state of a pan and tilt gauge and repaints when it changes. Setters find their element
 * through a bounds-checked accessor, store the value with assign and call update() only if it
 * differed; getters use the same accessors and fall back to a default. Drawing is left to
 * paintGauge, which gets the whole state on every paint. A change of the two pointers named in the
 * accessible description also renews that text.
 */
#include "widgets/angular_gauge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <cmath>

#include "widgets/gauge_painter.h"

namespace kvx {

namespace {

// Stores the value and tells whether it differed, so that a setter can skip needless repaints.
// Doubles go to the overload below, which the compiler prefers to the template.
template <typename T>
bool assign(T& target, const T& value) {
    if (target == value) return false;
    target = value;
    return true;
}

// Exact comparison, except that one NaN does not differ from another (no endless
// change notifications for a value that is not a number either way).
bool assign(double& target, double value) {
    // NaN compares unequal even to itself, so it needs its own test. Going from NaN to 5.0, or
    // back, still counts as a change.
    if (target == value || (std::isnan(target) && std::isnan(value))) return false;
    target = value;
    return true;
}

// Returns null for an index out of range. The result is a pointer to const when the array is
// const, so one function serves both kinds of accessor.
template <typename Array>
auto* itemAt(Array& items, int index) {
    // The sign is tested before the cast, which would turn -1 into a huge index. With eight items,
    // 7 is the last one accepted.
    return index >= 0 && index < int(items.size()) ? &items[std::size_t(index)] : nullptr;
}

// A picture to read (its description says where the pointers stand), not a panel.
QAccessibleInterface* gaugeAccessibleFactory(const QString&, QObject* object) {
    // Returning null for other objects lets Qt go on to the next factory.
    if (auto* gauge = qobject_cast<AngularGauge*>(object)) return new QAccessibleWidget(gauge, QAccessible::Graphic);
    return nullptr;
}

}  // namespace

AngularGauge::AngularGauge(QWidget* parent) : QWidget(parent), state_(GaugeState::defaults()) {
    // A static initialiser runs once, at the first gauge, so later gauges do not install the
    // factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(gaugeAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(QStringLiteral("Pan and tilt gauge"));
    // The face is drawn in the largest square the widget holds, so a short
    // column can give it less height than width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Gives the description its first text from the defaults; afterwards setPointerValue renews
    // it.
    updateDescription();
}

GaugeScale* AngularGauge::scaleAt(int scale) { return itemAt(state_.scales, scale); }
const GaugeScale* AngularGauge::scaleAt(int scale) const { return itemAt(state_.scales, scale); }
GaugePointer* AngularGauge::pointerAt(int pointer) { return itemAt(state_.pointers, pointer); }
const GaugePointer* AngularGauge::pointerAt(int pointer) const { return itemAt(state_.pointers, pointer); }
GaugeBand* AngularGauge::bandAt(int band) { return itemAt(state_.bands, band); }
const GaugeBand* AngularGauge::bandAt(int band) const { return itemAt(state_.bands, band); }

void AngularGauge::setScaleMinimum(int scale, double value) {
    // update() only schedules a paint, so several setters called in a row normally end in a single
    // repaint. Minimum and maximum are not compared with each other here.
    if (auto* s = scaleAt(scale); s && assign(s->minimum, value)) update();
}

double AngularGauge::scaleMinimum(int scale) const {
    const auto* s = scaleAt(scale);
    return s ? s->minimum : 0.0;
}

void AngularGauge::setScaleMaximum(int scale, double value) {
    if (auto* s = scaleAt(scale); s && assign(s->maximum, value)) update();
}

double AngularGauge::scaleMaximum(int scale) const {
    const auto* s = scaleAt(scale);
    return s ? s->maximum : 0.0;
}

void AngularGauge::setSecondRange(int scale, double start, double end) {
    auto* s = scaleAt(scale);
    if (!s) return;
    // The first result is kept in a variable so that both ends are stored. Joining the two calls
    // with || would skip the second whenever the first changed: going from 10..20 to 30..40 would
    // leave 30..20.
    const bool changed = assign(s->secondStart, start);
    if (assign(s->secondEnd, end) || changed) update();
}

double AngularGauge::secondRangeStart(int scale) const {
    const auto* s = scaleAt(scale);
    return s ? s->secondStart : 0.0;
}

double AngularGauge::secondRangeEnd(int scale) const {
    const auto* s = scaleAt(scale);
    return s ? s->secondEnd : 0.0;
}

void AngularGauge::setPointerValue(int pointer, double value) {
    auto* p = pointerAt(pointer);
    // Leaving here on an equal value also ends a loop in which a slot of pointerChanged sets the
    // same value again.
    if (!p || !assign(p->value, value)) return;
    update();
    // These are the two pointers that updateDescription reads; the lists must be changed together.
    if (pointer == 0 || pointer == 4) updateDescription();
    // Emitted last, so a slot that reads the gauge finds the new value and description in place.
    emit pointerChanged(pointer);
}

double AngularGauge::pointerValue(int pointer) const {
    const auto* p = pointerAt(pointer);
    return p ? p->value : 0.0;
}

void AngularGauge::setPointerSize(int pointer, double size) {
    if (auto* p = pointerAt(pointer); p && assign(p->size, size)) update();
}

double AngularGauge::pointerSize(int pointer) const {
    const auto* p = pointerAt(pointer);
    return p ? p->size : 0.0;
}

void AngularGauge::setPointerColor(int pointer, const QColor& color) {
    if (auto* p = pointerAt(pointer); p && assign(p->color, color)) update();
}

QColor AngularGauge::pointerColor(int pointer) const {
    const auto* p = pointerAt(pointer);
    // A pointer that does not exist gives an invalid QColor, which a caller can tell apart with
    // isValid().
    return p ? p->color : QColor();
}

void AngularGauge::setBandRange(int band, double start, double end) {
    auto* b = bandAt(band);
    if (!b) return;
    // Both ends must be stored before the test, as in setSecondRange.
    const bool changed = assign(b->start, start);
    if (assign(b->end, end) || changed) update();
}

double AngularGauge::bandStart(int band) const {
    const auto* b = bandAt(band);
    return b ? b->start : 0.0;
}

double AngularGauge::bandEnd(int band) const {
    const auto* b = bandAt(band);
    return b ? b->end : 0.0;
}

void AngularGauge::setBandBase(int band, double base) {
    if (auto* b = bandAt(band); b && assign(b->base, base)) update();
}

double AngularGauge::bandBase(int band) const {
    const auto* b = bandAt(band);
    return b ? b->base : 0.0;
}

void AngularGauge::setBandExtent(int band, double extent) {
    if (auto* b = bandAt(band); b && assign(b->extent, extent)) update();
}

double AngularGauge::bandExtent(int band) const {
    const auto* b = bandAt(band);
    return b ? b->extent : 0.0;
}

bool AngularGauge::bandVisible(int band) const {
    const auto* b = bandAt(band);
    // The null test comes first, so a band that does not exist counts as not visible.
    return b && b->visible();
}

void AngularGauge::setBandColor(int band, const QColor& color) {
    if (auto* b = bandAt(band); b && assign(b->color, color)) update();
}

QColor AngularGauge::bandColor(int band) const {
    const auto* b = bandAt(band);
    return b ? b->color : QColor();
}

// Ten significant digits hide the rounding noise of doubles: 0.1 + 0.2 reads as 0.3. The pointers
// are indexed without a check, so the state must hold at least five of them.
void AngularGauge::updateDescription() {
    setAccessibleDescription(QStringLiteral("Pan %1, Tilt %2")
                                 .arg(QString::number(state_.pointers[0].value, 'g', 10),
                                      QString::number(state_.pointers[4].value, 'g', 10)));
}

void AngularGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The full widget rectangle is passed on, so the painting follows each resize without a stored
    // size.
    paintGauge(p, QRectF(rect()), state_);
}

}  // namespace kvx
