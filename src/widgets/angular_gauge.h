#pragma once

#include <QColor>
#include <QWidget>

#include "widgets/gauge_state.h"

namespace kvx {

// The pan/tilt instrument: two angle scales with eight pointers and eight coloured arcs.
//
// Scale 0 is pan and scale 2 tilt (1 and 3 exist but are not drawn). Pointers 0..3 and
// bands 0..2, 6 belong to pan, pointers 4..7 and bands 3..5, 7 to tilt. Indices out of
// range are ignored by setters and read as 0 (or false) by getters. Values off a scale
// are drawn at its end. It repaints only when something it shows changes.
class AngularGauge : public QWidget {
    Q_OBJECT
public:
    explicit AngularGauge(QWidget* parent = nullptr);

    void setScaleMinimum(int scale, double value);
    double scaleMinimum(int scale) const;
    void setScaleMaximum(int scale, double value);
    double scaleMaximum(int scale) const;
    void setSecondRange(int scale, double start, double end);
    double secondRangeStart(int scale) const;
    double secondRangeEnd(int scale) const;

    void setPointerValue(int pointer, double value);
    double pointerValue(int pointer) const;
    void setPointerSize(int pointer, double size);  // 0 hides the pointer
    double pointerSize(int pointer) const;
    void setPointerColor(int pointer, const QColor& color);
    QColor pointerColor(int pointer) const;

    void setBandRange(int band, double start, double end);
    double bandStart(int band) const;
    double bandEnd(int band) const;
    void setBandBase(int band, double base);
    double bandBase(int band) const;
    void setBandExtent(int band, double extent);
    double bandExtent(int band) const;
    bool bandVisible(int band) const;
    void setBandColor(int band, const QColor& color);
    QColor bandColor(int band) const;

    const GaugeState& state() const { return state_; }

    QSize sizeHint() const override { return {200, 200}; }
    QSize minimumSizeHint() const override { return {150, 150}; }

signals:
    // After a pointer's value really changed (not when set to the value it has).
    void pointerChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GaugeScale* scaleAt(int scale);
    const GaugeScale* scaleAt(int scale) const;
    GaugePointer* pointerAt(int pointer);
    const GaugePointer* pointerAt(int pointer) const;
    GaugeBand* bandAt(int band);
    const GaugeBand* bandAt(int band) const;
    void updateDescription();

    GaugeState state_;
};

}  // namespace kvx
