/*
 * Draws two stacked halves and turns mouse presses, holding and arrow keys into spinUp or spinDown
 * signals that carry the stored index. A press records its half in pressed_, starts repeat_ and
 * steps once; each timeout steps again until release() stops the timer and clears the half.
 * Painting and hit testing both take their geometry from halfRect(), so they agree on where a half
 * lies.
 */
#include "widgets/spin_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

#include "widgets/spin_button_accessible.h"

namespace kvx {

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    installSpinButtonAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(&repeat_, &QTimer::timeout, this, &SpinButton::repeatStep);
}

// The lower half takes the odd pixel, so no gap is left: a height of 15 splits into 7 and 8.
QRect SpinButton::halfRect(Half half) const {
    const int upperHeight = height() / 2;
    switch (half) {
    case Half::Up:
        return QRect(0, 0, width(), upperHeight);
    case Half::Down:
        return QRect(0, upperHeight, width(), height() - upperHeight);
    case Half::None:
        break;
    }
    return {};
}

QSize SpinButton::sizeHint() const {
    const int h = fontMetrics().height();
    return {h + 4, 2 * h + 4};
}

QSize SpinButton::minimumSizeHint() const { return {10, 14}; }

int SpinButton::repeatInterval(QStyle::StyleHint hint) const {
    // A style answering 0 would make the held button fire on every event loop pass.
    return std::max(style()->styleHint(hint, nullptr, this), 30);
}

void SpinButton::stepUp() { emit spinUp(index_); }

void SpinButton::stepDown() { emit spinDown(index_); }

SpinButton::Half SpinButton::halfAt(const QPoint& pos) const {
    if (halfRect(Half::Up).contains(pos)) return Half::Up;
    if (halfRect(Half::Down).contains(pos)) return Half::Down;
    return Half::None;
}

void SpinButton::step(Half half) {
    if (half == Half::Up) stepUp();
    else if (half == Half::Down) stepDown();
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = halfAt(event->position().toPoint());
    if (pressed_ == Half::None) return;
    update();
    // The timer starts before the first step because a slot may disable or hide the button, which
    // calls release(). Started afterwards, it would run on with no half held.
    repeat_.start(repeatInterval(QStyle::SH_SpinBox_ClickAutoRepeatThreshold));
    step(pressed_);
}

// Moving back onto the half does not resume the repeat; that takes a new press.
void SpinButton::mouseMoveEvent(QMouseEvent* event) {
    // Dragging off the held half ends the repeat, as with any push button.
    if (pressed_ != Half::None && halfAt(event->position().toPoint()) != pressed_) release();
}

void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) release();
}

void SpinButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        break;
    case Qt::Key_Down:
        stepDown();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SpinButton::changeEvent(QEvent* event) {
    // A button disabled while held may not get its mouse release, so the repeat is ended here.
    // hideEvent() does the same.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) release();
    QWidget::changeEvent(event);
}

void SpinButton::hideEvent(QHideEvent* event) {
    release();
    QWidget::hideEvent(event);
}

void SpinButton::release() {
    repeat_.stop();
    if (pressed_ == Half::None) return;
    pressed_ = Half::None;
    update();
}

void SpinButton::repeatStep() {
    // The first timeout comes after the style's longer threshold; from then on the repeat rate
    // applies. With a style answering 500 and 0, that is 500 ms, then every 30 ms.
    repeat_.setInterval(repeatInterval(QStyle::SH_SpinBox_ClickAutoRepeatRate));
    step(pressed_);
}

void SpinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();

    for (Half half : {Half::Up, Half::Down}) {
        // The half-pixel inset centres the one-pixel outline on whole pixels.
        const QRectF r = QRectF(halfRect(half)).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool down = pressed_ == half;
        p.setPen(QPen(pal.color(QPalette::Mid), 1.0));
        p.setBrush(down ? pal.color(QPalette::Dark) : pal.color(QPalette::Button));
        p.drawRoundedRect(r, 2.0, 2.0);

        // Arrow triangle sized from the half, so it stays sharp at any size.
        const qreal side = std::min(r.width() * 0.55, r.height() * 0.5);
        const QPointF c = r.center() + (down ? QPointF(0.5, 0.5) : QPointF());
        // The sign turns the same path up or down. An upper half of 20 by 12 gives r 19 by 11,
        // side 5.5 and dy -1.65: the tip lies 1.65 above the centre, the base 1.65 below.
        const qreal dy = (half == Half::Up ? -1.0 : 1.0) * side * 0.3;
        QPainterPath arrow;
        arrow.moveTo(c.x(), c.y() + dy);
        arrow.lineTo(c.x() - side / 2, c.y() - dy);
        arrow.lineTo(c.x() + side / 2, c.y() - dy);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? pal.color(QPalette::ButtonText)
                               : pal.color(QPalette::Disabled, QPalette::ButtonText));
        p.drawPath(arrow);
    }

    // Drawn last so the halves don't cover it; the 0.75 inset is half the pen's width, which keeps
    // the ring inside the widget.
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 2.0, 2.0);
    }
}

}  // namespace kvx
