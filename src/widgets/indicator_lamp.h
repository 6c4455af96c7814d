#pragma once

#include <QColor>
#include <QWidget>

namespace kvx {

// A round lamp whose fill colour carries the state. Assistive technology reads its
// name (set by the owner from the caption beside it) and the colour as description
// ("red", "dark green", ...), since the colour is all it shows.
class IndicatorLamp : public QWidget {
    Q_OBJECT
public:
    explicit IndicatorLamp(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return color_; }

    // "red", "yellow", "green", "grey", "dark red", "olive", "dark green", else "#rrggbb".
    static QString colorName(const QColor& color);

    QSize sizeHint() const override { return {16, 16}; }
    QSize minimumSizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

}  // namespace kvx
