#pragma once
// The jog pads as widgets: they turn mouse and key events into the jog state and
// never send anything; the next poll carries what they left.
//
// A jog must never keep running on its own, so besides a release, a pad also
// stops when it loses the mouse (its window deactivated or blocked by a box, the
// pad hidden or disabled, the grab taken by another widget) and, for a key jog,
// when it loses the keyboard focus.

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QPainter;

#include "motion/jog_arithmetic.h"

namespace kvx {

class JogPadBase : public QWidget {
    Q_OBJECT
public:
    JogPadBase(JogState& state, QWidget* parent);

    // Stop (Escape) while the pad may be held: its speeds go to zero and stay
    // there until the next press, however the held mouse moves.
    void Halt() {
        halted_ = true;
        Stop();
    }

protected:
    // Zero the speeds this pad drives and forget held keys.
    virtual void Stop() = 0;
    // End a jog driven by held keys (focus lost); a mouse jog goes on to its release.
    virtual void StopKeys() = 0;
    void ApplyPointer(PadPointer pointer);
    // Repaints at most every kRepaintMs, however fast the input comes.
    static constexpr int kRepaintMs = 50;
    void Repaint();
    // The VB-style code of a press (the button that went down) or of a move (all
    // buttons held): 1 left, 2 right, 4 middle, summed.
    static int ButtonCode(Qt::MouseButtons buttons);
    void DrawFocusFrame(QPainter& p) const;
    // The picture without the jog under way, cached: drawn again only for a new
    // size or pixel ratio.
    virtual void PaintBackground(QPainter& p) const = 0;
    void DrawBackground(QPainter& p);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

    JogState& state_;
    bool halted_ = false;  // Halt() until the next press

private:
    QWidget* watchedWindow_ = nullptr;
    QTimer repaint_;
    QPixmap background_;
};

// JogBox: the 195 x 195 pan/tilt pad, 0..513 units each way.
class PanTiltPad : public JogPadBase {
    Q_OBJECT
public:
    explicit PanTiltPad(JogState& state, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {195, 195}; }

signals:
    // The axis combination changed; Label3 shows the caption.
    void captionChanged(const QString& caption);

protected:
    void Stop() override;
    void StopKeys() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void PaintBackground(QPainter& p) const override;

private:
    void Input(bool pressed, int button, QPointF pos);
    bool Key(QKeyEvent* event, bool down);

    ArrowKeys keys_;
    bool slow_ = false;
};

// ZoomBox1, FocusBox1, ZoomBox2, FocusBox2: 39 x 121 pixel lens pads.
class LensPadWidget : public JogPadBase {
    Q_OBJECT
public:
    LensPadWidget(JogState& state, LensPad pad, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {kLensPadWidth, kLensPadHeight}; }
    LensPad Pad() const { return pad_; }

protected:
    void Stop() override;
    void StopKeys() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void PaintBackground(QPainter& p) const override;

private:
    static constexpr qreal kMiddle = 60.5;  // v changes sign between rows 59 and 61
    void Input(int button, QPointF pos);
    bool Key(QKeyEvent* event, bool down);

    LensPad pad_;
    bool pageUp_ = false;
    bool pageDown_ = false;
    bool slow_ = false;
};

}  // namespace kvx
