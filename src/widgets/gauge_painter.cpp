#include "widgets/gauge_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "widgets/gauge_state.h"

namespace kvx {

namespace {

// Drawing units: the dial radius is 100, the same unit as band base and extent.
constexpr double kBezel = 106.0;

struct Arc {
    double startDeg;  // screen angle of the scale minimum, counter-clockwise from 3 o'clock
    double sweepDeg;  // signed; negative runs clockwise
};

// Per drawn scale: where its arc lies and how its pointers and ticks are laid out.
struct ScaleLook {
    int scale;
    Arc arc;
    double majorStep;   // degrees between numbered ticks
    double tickOuter;   // radius of the scale's rim line
    double labelRadius;
    int labelPixels;
    double needleInner;
    double needleOuter;
};

// The needles stay outside the numbers (pan) or beyond them (tilt), so a pointer
// never hides the label it points at.
constexpr ScaleLook kPan{0, {-90.0, -360.0}, 45.0, 100.0, 68.0, 9, 79.0, 99.0};
constexpr ScaleLook kTilt{2, {-95.0, 190.0}, 45.0, 58.0, 27.0, 7, 37.0, 57.0};

// Numbers stay readable however small the gauge: never below this many pixels.
constexpr double kMinLabelPixels = 8.0;

const QColor kTickColor(0xe6, 0xe8, 0xea);

double angleOf(const ScaleLook& look, const GaugeState& state, double value) {
    const double f = GaugeState::fraction(state.scales[std::size_t(look.scale)], value);
    return look.arc.startDeg + look.arc.sweepDeg * f;
}

QPointF polar(double radius, double angleDeg) {
    const double a = angleDeg * std::numbers::pi / 180.0;
    return {radius * std::cos(a), -radius * std::sin(a)};
}

QRectF circle(double radius) { return {-radius, -radius, 2 * radius, 2 * radius}; }

void drawFace(QPainter& p) {
    QRadialGradient bezel(0, 0, kBezel);
    bezel.setColorAt(0.90, QColor(0x5a, 0x5f, 0x66));
    bezel.setColorAt(1.00, QColor(0x2a, 0x2d, 0x31));
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawEllipse(circle(kBezel));

    QRadialGradient face(0, -30, 140);
    face.setColorAt(0.0, QColor(0x2c, 0x31, 0x38));
    face.setColorAt(1.0, QColor(0x12, 0x14, 0x17));
    p.setBrush(face);
    p.drawEllipse(circle(102.0));
}

void drawBand(QPainter& p, const ScaleLook& look, const GaugeState& state, const GaugeBand& band) {
    if (!band.visible()) return;
    const double inner = std::clamp(band.base, 0.0, 100.0);
    const double outer = std::clamp(band.extent, 0.0, 100.0);
    const double a0 = angleOf(look, state, band.start);
    const double sweep = angleOf(look, state, band.end) - a0;
    if (!(outer > inner) || sweep == 0.0) return;

    QPainterPath ring;
    ring.setFillRule(Qt::WindingFill);
    ring.moveTo(polar(outer, a0));
    ring.arcTo(circle(outer), a0, sweep);
    ring.lineTo(polar(inner, a0 + sweep));
    ring.arcTo(circle(inner), a0 + sweep, -sweep);
    ring.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(band.color);
    p.drawPath(ring);
}

int labelPixelSize(const ScaleLook& look, double unit) {
    return int(std::lround(std::max(kMinLabelPixels, look.labelPixels * unit)));
}

// Picks tick spacing that keeps the count readable however wide the scale is set.
double stepFor(double span, double step) {
    while (span / step > 72.0) step *= 10.0;
    return step;
}

// `base` is the painter's transform before the dial's own, `unit` pixels per dial unit.
void drawTicks(QPainter& p, const ScaleLook& look, const GaugeState& state, const QTransform& base, double unit) {
    const GaugeScale& scale = state.scales[std::size_t(look.scale)];
    const double lo = std::min(scale.minimum, scale.maximum);
    const double hi = std::max(scale.minimum, scale.maximum);
    if (!std::isfinite(hi - lo) || hi - lo <= 0.0) return;

    const double major = stepFor(hi - lo, look.majorStep);
    const double minor = major / 3.0;
    const double labelLo = std::min(scale.secondStart, scale.secondEnd) - 1e-9;
    const double labelHi = std::max(scale.secondStart, scale.secondEnd) + 1e-9;

    p.setPen(QPen(kTickColor, 0.5, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const double a0 = angleOf(look, state, scale.minimum);
    p.drawArc(circle(look.tickOuter), int(std::lround(a0 * 16)), int(std::lround(look.arc.sweepDeg * 16)));

    // Labels are drawn without the dial's scaling, at a whole pixel size, so they
    // are hinted and sharp at any size and device pixel ratio.
    QFont font = p.font();
    font.setPixelSize(labelPixelSize(look, unit));
    const QFontMetricsF metrics(font);

    // The count cap only matters where doubles run out of precision (huge scale ends).
    auto k = std::llround(std::ceil(lo / minor));
    for (int count = 0; count < 400 && double(k) * minor <= hi; ++count, ++k) {
        const double v = double(k) * minor;
        const bool isMajor = k % 3 == 0;
        const double a = angleOf(look, state, v);
        const double length = isMajor ? 8.0 : 4.0;
        p.setPen(QPen(kTickColor, isMajor ? 1.4 : 0.7, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(polar(look.tickOuter - length, a), polar(look.tickOuter, a));
        if (!isMajor || v < labelLo || v > labelHi) continue;

        const QString text = QString::number(v, 'g', 6);
        const QPointF at = p.transform().map(polar(look.labelRadius, a));
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        p.save();
        p.setTransform(base);
        p.setFont(font);
        p.drawText(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size), Qt::AlignCenter, text);
        p.restore();
    }
}

void drawNeedle(QPainter& p, const ScaleLook& look, const GaugeState& state, const GaugePointer& pointer) {
    if (!(pointer.size > 0.0)) return;
    const double width = 3.6 * std::min(pointer.size, 4.0);
    const double a = angleOf(look, state, pointer.value);
    const QPointF across = polar(width / 2, a + 90.0);
    const QPointF base = polar(look.needleInner, a);

    QPainterPath needle;
    needle.moveTo(base + across);
    needle.lineTo(polar(look.needleOuter, a));
    needle.lineTo(base - across);
    needle.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 0, 160), 0.6));
    p.setBrush(pointer.color);
    p.drawPath(needle);
}

void drawPointers(QPainter& p, const ScaleLook& look, const GaugeState& state, std::initializer_list<int> order) {
    for (int i : order) drawNeedle(p, look, state, state.pointers[std::size_t(i)]);
}

void drawCaptions(QPainter& p) {
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kTickColor);
    p.drawText(QRectF(-62, -22, 48, 14), Qt::AlignCenter, QStringLiteral("PAN"));
    p.drawText(QRectF(-62, 8, 48, 14), Qt::AlignCenter, QStringLiteral("TILT"));
}

}  // namespace

int gaugeLabelPixels(double side, bool tilt) {
    return labelPixelSize(tilt ? kTilt : kPan, side / (2 * kBezel));
}

void paintGauge(QPainter& p, const QRectF& area, const GaugeState& state) {
    const double side = std::min(area.width(), area.height());
    if (side <= 0.0) return;

    p.save();
    const QTransform base = p.transform();
    const double unit = side / (2 * kBezel);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(area.center());
    p.scale(side / (2 * kBezel), side / (2 * kBezel));

    drawFace(p);
    for (int band : {0, 1, 2, 6}) drawBand(p, kPan, state, state.bands[std::size_t(band)]);
    for (int band : {3, 4, 5, 7}) drawBand(p, kTilt, state, state.bands[std::size_t(band)]);
    drawTicks(p, kPan, state, base, unit);
    drawTicks(p, kTilt, state, base, unit);
    drawCaptions(p);
    // Current position last, so it is never covered.
    drawPointers(p, kPan, state, {1, 2, 3, 0});
    drawPointers(p, kTilt, state, {5, 6, 7, 4});

    QRadialGradient hub(-1.5, -1.5, 7);
    hub.setColorAt(0.0, QColor(0xb0, 0xb4, 0xba));
    hub.setColorAt(1.0, QColor(0x40, 0x44, 0x4a));
    p.setPen(Qt::NoPen);
    p.setBrush(hub);
    p.drawEllipse(circle(6.0));
    p.restore();
}

}  // namespace kvx
