#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace kvx {

// A round lamp whose fill colour carries the state. Its owner names it after the
// caption beside it and says what each colour means; the tooltip lists the
// meanings, and assistive technology reads the current one as the description
// ("on, red: hard limit reached"), since the colour is all the lamp shows.
class IndicatorLamp : public QWidget {
    Q_OBJECT
public:
    struct State {
        QColor color;
        bool on = false;
        QString meaning;
    };

    explicit IndicatorLamp(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return color_; }

    // `what` heads the tooltip ("CW limit"); `states` are the colours the lamp takes.
    void setStates(const QString& what, std::vector<State> states);
    // The current state's description, as assistive technology reads it.
    QString stateDescription() const;

    // "red", "yellow", "green", "grey", "dark red", "olive", "dark green", else "#rrggbb".
    static QString colorName(const QColor& color);

    QSize sizeHint() const override { return {16, 16}; }
    QSize minimumSizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    std::vector<State> states_;
};

}  // namespace kvx
