#pragma once

#include <QRectF>

class QPainter;

namespace kvx {

struct GaugeState;

// Draws the pan/tilt instrument into the largest square that fits `area`, in logical
// coordinates with antialiasing, so it is sharp at any size and device pixel ratio.
//
// The pan scale runs once round the outer ring, minimum at the bottom and increasing
// clockwise (a -180..180 scale puts 0 at the top); the tilt scale is an inner arc on the
// right, minimum below and maximum above, 190 degrees of arc (so -95..95 is true to angle).
void paintGauge(QPainter& painter, const QRectF& area, const GaugeState& state);

// The pixel size of the scale numbers on a gauge `side` pixels across.
int gaugeLabelPixels(double side, bool tilt);

}  // namespace kvx
