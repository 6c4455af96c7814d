/*
 * Draws the jog pads and feeds their mouse and key events to the jog arithmetic, which writes the
 * JogState they share with the poll. The base class holds what both kinds need: throttled
 * repainting, the cached background, the pointer shape and the events that must end a jog. Each
 * pad supplies Stop(), StopKeys() and PaintBackground(). Painting reads the state back instead of
 * remembering the input, so the picture shows the bytes as they stand in JogState. A speed byte
 * stays in force until something clears it, which is why so many events lead to Stop().
 */
#include "motion/jog_pad_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kvx {

// ---- base

JogPadBase::JogPadBase(JogState& state, QWidget* parent) : QWidget(parent), state_(state) {
    repaint_.setSingleShot(true);
    repaint_.setInterval(kRepaintMs);
    connect(&repaint_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Key jogging needs the focus, which the pad takes by click as well as by Tab.
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button are seen too: they restore the default pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Qt no longer clears the widget before painting, so each paintEvent() must cover the whole
    // area; DrawBackground() does that first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Pointer movements can come a thousand times a second; the picture of the jog
// under way needs far fewer.
void JogPadBase::Repaint() {
    // A running timer is left alone. Restarting it at each move would put off the update for as
    // long as the pointer keeps moving.
    if (!repaint_.isActive()) repaint_.start();
}

// Qt's own WA_SetCursor flag records whether the cross is showing, so nothing else should set a
// cursor on a pad. Unchanged falls through both tests.
void JogPadBase::ApplyPointer(PadPointer pointer) {
    // Setting the shape reaches the window system: only when it changes.
    if (pointer == PadPointer::CrossHair && !testAttribute(Qt::WA_SetCursor)) setCursor(Qt::CrossCursor);
    else if (pointer == PadPointer::Default && testAttribute(Qt::WA_SetCursor)) unsetCursor();
}

// Qt's button values are already the codes the arithmetic expects: 1 left, 2 right, 4 middle. Left
// and right held together give 3, which matches neither button.
int JogPadBase::ButtonCode(Qt::MouseButtons buttons) { return int(buttons.toInt()); }

bool JogPadBase::event(QEvent* event) {
    switch (event->type()) {
    // After these events the release may go elsewhere or never come, and the speed would stay in
    // the state for later polls.
    case QEvent::WindowDeactivate:
    case QEvent::UngrabMouse:
        Stop();
        break;
    case QEvent::ActivationChange:
        // This event comes on gaining activation as well as on losing it; only the loss stops the
        // jog.
        if (!isActiveWindow()) Stop();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled()) Stop();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// A box opened over the window blocks it without telling its children.
bool JogPadBase::eventFilter(QObject* watched, QEvent* event) {
    // The filter only watches: the base implementation returns false, so the window still handles
    // the event itself.
    if (watched == watchedWindow_ &&
        (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowDeactivate))
        Stop();
    return QWidget::eventFilter(watched, event);
}

void JogPadBase::showEvent(QShowEvent* event) {
    QWidget* w = window();
    // The pad may have moved to another window since it was last shown, so the filter moves with
    // it. A pad that is its own window needs none, as event() sees its deactivation directly.
    if (w != watchedWindow_ && w != this) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = w;
        watchedWindow_->installEventFilter(this);
    }
    QWidget::showEvent(event);
}

void JogPadBase::hideEvent(QHideEvent* event) {
    // A hidden pad gets no release event, so the jog ends here.
    Stop();
    QWidget::hideEvent(event);
}

void JogPadBase::focusOutEvent(QFocusEvent* event) {
    // Ends only a jog driven by keys, whose release would now go to another widget; a mouse drag
    // goes on. The update redraws the pad without its focus frame.
    StopKeys();
    update();
    QWidget::focusOutEvent(event);
}

void JogPadBase::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void JogPadBase::DrawBackground(QPainter& p) {
    const qreal dpr = devicePixelRatioF();
    // The picture is made again when the size or the pixel ratio changes, as when the window moves
    // to another screen. A 195-pixel pad at ratio 2 gets a 390-pixel pixmap.
    if (background_.isNull() || background_.size() != size() * dpr || background_.devicePixelRatio() != dpr) {
        background_ = QPixmap(size() * dpr);
        // Set before the painter opens, so that PaintBackground() can draw in widget coordinates
        // at any ratio.
        background_.setDevicePixelRatio(dpr);
        QPainter bp(&background_);
        PaintBackground(bp);
    }
    p.drawPixmap(0, 0, background_);
}

void JogPadBase::DrawFocusFrame(QPainter& p) const {
    if (!hasFocus()) return;
    // Half of the 3-wide pen falls on each side of the line, so an inset of 1.5 keeps the whole
    // frame inside the widget.
    p.setPen(QPen(palette().color(QPalette::Highlight), 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

// ---- pan/tilt pad

PanTiltPad::PanTiltPad(JogState& state, QWidget* parent) : JogPadBase(state, parent) {
    setFixedSize(int(kPadPixels), int(kPadPixels));
}

void PanTiltPad::Input(bool pressed, int button, QPointF pos) {
    // The arithmetic works in pad units: pixel 97 becomes about 255.2, which rounds to the centre
    // and gives no speed.
    const PadOutcome out = PanTiltPadInput(state_, pressed, button, PadUnits(pos.x()), PadUnits(pos.y()));
    ApplyPointer(out.pointer);
    if (out.caption) emit captionChanged(QString::fromLatin1(out.caption));
    Repaint();
}

void PanTiltPad::mousePressEvent(QMouseEvent* event) {
    halted_ = false;
    Input(true, ButtonCode(event->button()), event->position());
}

void PanTiltPad::mouseMoveEvent(QMouseEvent* event) {
    if (halted_) return;
    Input(false, ButtonCode(event->buttons()), event->position());
}

void PanTiltPad::mouseReleaseEvent(QMouseEvent*) {
    PanTiltPadStop(state_);
    Repaint();
}

void PanTiltPad::Stop() {
    // The held flags go too. A flag left set would let the next press of Shift start the jog again
    // through Key().
    keys_ = {};
    PanTiltPadStop(state_);
    Repaint();
}

void PanTiltPad::StopKeys() {
    // Without a held key there is nothing to end, and a jog driven by the mouse must not be cut
    // off.
    if (keys_.any()) Stop();
}

// Serves press and release alike and returns whether the key was one of the pad's. Each change of
// a held flag works out the jog afresh from all four: with Left and Right held pan stands still,
// and letting go of Left then jogs right.
bool PanTiltPad::Key(QKeyEvent* event, bool down) {
    bool* held = nullptr;
    switch (event->key()) {
    case Qt::Key_Left: held = &keys_.left; break;
    case Qt::Key_Right: held = &keys_.right; break;
    case Qt::Key_Up: held = &keys_.up; break;
    case Qt::Key_Down: held = &keys_.down; break;
    case Qt::Key_Shift:
        // Shift changes the speed of a key jog under way; alone it starts none.
        if (event->isAutoRepeat()) return true;
        slow_ = down;
        if (keys_.any()) PanTiltPadKeys(state_, keys_, slow_);
        Repaint();
        return true;
    default: return false;
    }
    // A held key repeats as release/press pairs: the jog goes on until the real release.
    if (event->isAutoRepeat()) return true;
    *held = down;
    // Taken from the event, not from the last Shift key seen, because Shift may have changed while
    // another widget had the focus.
    slow_ = event->modifiers().testFlag(Qt::ShiftModifier);
    PanTiltPadKeys(state_, keys_, slow_);
    Repaint();
    return true;
}

void PanTiltPad::keyPressEvent(QKeyEvent* event) {
    if (!Key(event, true)) JogPadBase::keyPressEvent(event);
}

void PanTiltPad::keyReleaseEvent(QKeyEvent* event) {
    if (!Key(event, false)) JogPadBase::keyReleaseEvent(event);
}

// The pad's picture without the jog, drawn once per size and pixel ratio.
void PanTiltPad::PaintBackground(QPainter& p) const {
    const QRectF r = rect();
    const QPointF c = r.center();
    QRadialGradient bg(c, r.width() * 0.72);
    bg.setColorAt(0.0, QColor(0x2E, 0x3B, 0x4E));
    bg.setColorAt(1.0, QColor(0x10, 0x16, 0x20));
    p.fillRect(r, bg);

    // Speed rings: every quarter of full speed.
    p.setPen(QPen(QColor(0x50, 0x66, 0x80), 1.0));
    p.setBrush(Qt::NoBrush);
    // The rings are squares because each axis has its own speed. On a 195-pixel pad the second
    // lies 48.75 pixels from the centre; the outermost is drawn one pixel in, at 96.5, so its line
    // is not cut off.
    for (int q = 1; q <= 4; ++q) {
        const qreal h = r.width() / 2 * q / 4.0 - (q == 4 ? 1.0 : 0.0);
        p.drawRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
    }
    p.setPen(QPen(QColor(0x8F, 0xA8, 0xC4), 1.0));
    p.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom()));
    p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));

    // Direction arrows at the four edges.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0xD6, 0xE6));
    const qreal a = 7.0, m = 5.0;
    const QPointF tips[4] = {{c.x(), m}, {c.x(), r.height() - m}, {m, c.y()}, {r.width() - m, c.y()}};
    const QPointF dirs[4] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    // d points inwards from the tip and n is at right angles to it. The right arrow has its tip at
    // x = 190 and its other two corners at x = 183, 7 above and below the middle.
    for (int i = 0; i < 4; ++i) {
        const QPointF t = tips[i], d = dirs[i], n(-d.y(), d.x());
        QPainterPath arrow;
        arrow.moveTo(t);
        arrow.lineTo(t + d * a + n * a);
        arrow.lineTo(t + d * a - n * a);
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
}

void PanTiltPad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawBackground(p);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const QPointF c = r.center();

    // The jog under way, from the state the next poll sends.
    const auto pan = state_.JogBytes[0], tilt = state_.JogBytes[1];
    if (pan != 0 || tilt != 0) {
        // Full speed reaches the edge: on a 195-pixel pad speed 128 is drawn about 49 pixels long.
        const qreal scale = (r.width() / 2) / 255.0;
        const QPointF end(c.x() + (state_.PanJogRight ? 1 : -1) * pan * scale,
                          c.y() + (state_.TiltJogUp ? -1 : 1) * tilt * scale);
        p.setPen(QPen(QColor(0xFF, 0xC0, 0x40), 2.0));
        p.drawLine(c, end);
        p.setBrush(QColor(0xFF, 0xC0, 0x40));
        p.drawEllipse(end, 4.0, 4.0);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0xEE, 0xF4));
    p.drawEllipse(c, 3.0, 3.0);

    // The veil goes over the drawing but under the focus frame, so a disabled pad still shows
    // clearly that it has the focus.
    if (!state_.JogEnabled) p.fillRect(r, QColor(0x80, 0x80, 0x80, 0x70));
    DrawFocusFrame(p);
}

// ---- lens pads

LensPadWidget::LensPadWidget(JogState& state, LensPad pad, QWidget* parent) : JogPadBase(state, parent), pad_(pad) {
    setFixedSize(kLensPadWidth, kLensPadHeight);
}

void LensPadWidget::Input(int button, QPointF pos) {
    ApplyPointer(LensPadInput(state_, pad_, button, pos.x(), pos.y()));
    Repaint();
}

void LensPadWidget::mousePressEvent(QMouseEvent* event) {
    halted_ = false;
    Input(ButtonCode(event->button()), event->position());
}

void LensPadWidget::mouseMoveEvent(QMouseEvent* event) {
    if (halted_) return;
    Input(ButtonCode(event->buttons()), event->position());
}

void LensPadWidget::mouseReleaseEvent(QMouseEvent*) {
    LensPadStop(state_, pad_);
    Repaint();
}

void LensPadWidget::Stop() {
    // Cleared for the same reason as the arrow flags of the other pad: Shift acts on whatever
    // still counts as held.
    pageUp_ = pageDown_ = false;
    LensPadStop(state_, pad_);
    Repaint();
}

void LensPadWidget::StopKeys() {
    if (pageUp_ || pageDown_) Stop();
}

// Works as PanTiltPad::Key() does, with two keys. While both are held LensPadKeys() stops the
// drive, and releasing one lets the other take over.
bool LensPadWidget::Key(QKeyEvent* event, bool down) {
    bool* held = nullptr;
    switch (event->key()) {
    case Qt::Key_PageUp: held = &pageUp_; break;
    case Qt::Key_PageDown: held = &pageDown_; break;
    case Qt::Key_Shift:
        if (event->isAutoRepeat()) return true;
        slow_ = down;
        // Shift alters the rate only while a page key is held; alone it starts no drive.
        if (pageUp_ || pageDown_) LensPadKeys(state_, pad_, pageUp_, pageDown_, slow_);
        Repaint();
        return true;
    default: return false;
    }
    if (event->isAutoRepeat()) return true;
    *held = down;
    slow_ = event->modifiers().testFlag(Qt::ShiftModifier);
    LensPadKeys(state_, pad_, pageUp_, pageDown_, slow_);
    Repaint();
    return true;
}

void LensPadWidget::keyPressEvent(QKeyEvent* event) {
    if (!Key(event, true)) JogPadBase::keyPressEvent(event);
}

void LensPadWidget::keyReleaseEvent(QKeyEvent* event) {
    if (!Key(event, false)) JogPadBase::keyReleaseEvent(event);
}

void LensPadWidget::PaintBackground(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0.0, QColor(0x3A, 0x4C, 0x62));
    bg.setColorAt(0.5, QColor(0x14, 0x1C, 0x26));
    bg.setColorAt(1.0, QColor(0x3A, 0x4C, 0x62));
    p.fillRect(r, bg);
    p.setPen(QPen(QColor(0x8F, 0xA8, 0xC4), 1.0));
    p.drawLine(QPointF(r.left() + 4, kMiddle), QPointF(r.right() - 4, kMiddle));

    // Arrows at the ends: drag up or down from the middle.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0xD6, 0xE6));
    const qreal cx = r.width() / 2, a = 6.0;
    // A dir of 1 is the arrow at the top, whose body extends down from its tip at 5; -1 is the one
    // at the bottom, with its tip at 116 and its base at 110.
    for (const qreal dir : {1.0, -1.0}) {
        const qreal tip = dir > 0 ? 5.0 : r.height() - 5.0;
        QPainterPath arrow;
        arrow.moveTo(cx, tip);
        arrow.lineTo(cx - a, tip + dir * a);
        arrow.lineTo(cx + a, tip + dir * a);
        arrow.closeSubpath();
        p.drawPath(arrow);
    }
}

void LensPadWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DrawBackground(p);
    const QRectF r = rect();
    const qreal middle = kMiddle;
    const bool zoom = IsZoom(pad_);

    // The drive under way: a bar from the middle, as long as the magnitude.
    const std::uint8_t byte = state_.JogBytes[std::size_t(pad_)];
    // Dropping bit 0 leaves |v|. Testing the byte itself would not do: a zoom pad at v = 0 holds
    // 1, a direction without any magnitude.
    const int magnitude = byte >> 1;
    if (magnitude > 0) {
        // Undoes the direction rule of LensByte(), and must change with it: 129 is a drive
        // downwards on a zoom pad and upwards on a focus pad.
        const bool up = zoom ? (byte & 1) == 0 : (byte & 1) == 1;
        // The largest magnitude, 127, gives 60 pixels, about half the pad's height; 64 gives about
        // 30. An upward bar starts that far above the middle, since rectangles extend downwards.
        const qreal len = magnitude * (60.0 / 127.0);
        const QRectF bar(r.width() / 2 - 5, up ? middle - len : middle, 10, len);
        p.fillRect(bar, QColor(0xFF, 0xC0, 0x40));
    }
    DrawFocusFrame(p);
}

}  // namespace kvx
