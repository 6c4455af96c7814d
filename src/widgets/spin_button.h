#pragma once

#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace kvx {

// A vertical pair of increase/decrease halves. It keeps no number: each press of a half
// (and each auto-repeat step while it is held, and each Up/Down key) raises one signal
// carrying the control's index in its array, and the owner steps its own value.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    enum class Half { None, Up, Down };

    explicit SpinButton(QWidget* parent = nullptr);

    void setIndex(int index) { index_ = index; }
    int index() const { return index_; }

    // Area of each half in widget coordinates (for drawing, hit tests and accessibility).
    QRect halfRect(Half half) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Raise the signal of that half as one click would.
    void stepUp();
    void stepDown();

signals:
    void spinUp(int index);
    void spinDown(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Half halfAt(const QPoint& pos) const;
    void step(Half half);
    void release();
    void repeatStep();
    int repeatInterval(QStyle::StyleHint hint) const;

    int index_ = 0;
    Half pressed_ = Half::None;
    QTimer repeat_;  // runs only while a half is held
};

}  // namespace kvx
