#pragma once

#include <QColor>

#include <array>

namespace kvx {

// Everything the angular gauge shows, as plain data, so the drawing is a function of it.
//
// Scales 0 (pan) and 2 (tilt) are drawn; 1 and 3 are kept only so their indices are
// valid. Pointers 0..3 and bands 0..2, 6 sit on the pan scale, the rest on tilt.
// Radii (band base and extent) are in percent of the dial radius.
struct GaugeScale {
    double minimum = 0.0;
    double maximum = 100.0;
    // The stretch that carries numbered major ticks; on the full-circle pan scale it
    // keeps the two coinciding ends from printing two numbers on one spot.
    double secondStart = 0.0;
    double secondEnd = 100.0;
};

struct GaugePointer {
    double value = 0.0;
    double size = 1.0;  // width factor; 0 (or less) hides the pointer
    QColor color;
};

struct GaugeBand {
    double start = 0.0;
    double end = 0.0;
    double base = 0.0;    // inner radius
    double extent = 0.0;  // outer radius; the band shows only while extent > base
    QColor color;

    bool visible() const { return extent > base; }
};

struct GaugeState {
    static constexpr int kScales = 4;
    static constexpr int kPointers = 8;
    static constexpr int kBands = 8;

    std::array<GaugeScale, kScales> scales;
    std::array<GaugePointer, kPointers> pointers;
    std::array<GaugeBand, kBands> bands;

    static int pointerScale(int pointer) { return pointer < 4 ? 0 : 2; }
    static int bandScale(int band) { return (band <= 2 || band == 6) ? 0 : 2; }

    // Position of a value along its scale, 0 at the minimum and 1 at the maximum,
    // clamped so values off the scale (or not numbers) are drawn at an end.
    static double fraction(const GaugeScale& scale, double value);

    static GaugeState defaults();
};

}  // namespace kvx
