/*
 * Maps a value to its 0..1 place along a scale and builds the gauge's starting contents, both of
 * which the painter turns into angles and shapes.
 */
#include "widgets/gauge_state.h"

namespace kvx {

double GaugeState::fraction(const GaugeScale& scale, double value) {
    const double span = scale.maximum - scale.minimum;
    // A reversed scale works too, as both differences change sign: 25 on 100..0 gives -75 / -100 =
    // 0.75.
    const double f = (value - scale.minimum) / span;
    if (!(f > 0.0)) return 0.0;  // also NaN and an empty span
    return f < 1.0 ? f : 1.0;
}

GaugeState GaugeState::defaults() {
    GaugeState s;
    s.scales[0] = {-180.0, 180.0, -135.0, 180.0};
    s.scales[2] = {-95.0, 95.0, -90.0, 90.0};

    const QColor current(0xff, 0xf0, 0x50);      // current position
    const QColor limit(0xff, 0x8c, 0x1a);        // soft limits
    const QColor destination(0x3c, 0xc8, 0xff);  // destination
    // Pointers 1, 2, 5 and 6 keep this colour; the next two loops overwrite the rest, so they must
    // come after it.
    for (int i = 0; i < kPointers; ++i) s.pointers[std::size_t(i)].color = limit;
    for (int i : {0, 4}) s.pointers[std::size_t(i)].color = current;
    for (int i : {3, 7}) s.pointers[std::size_t(i)].color = destination;

    const QColor inside(0x2e, 0xa0, 0x48);
    const QColor beyond(0xd0, 0x30, 0x2c);
    const QColor travel(0x4a, 0x6c, 0xff);
    // Until the limits are known: inside the limits everywhere, token bands at the ends.
    s.bands[0] = {-180.0, 180.0, 84.0, 90.0, inside};
    s.bands[1] = {179.0, 180.0, 84.0, 90.0, beyond};
    s.bands[2] = {-180.0, -179.0, 84.0, 90.0, beyond};
    // Equal ends give no sweep, so nothing is drawn until start and end differ.
    s.bands[6] = {0.0, 0.0, 78.0, 83.0, travel};
    s.bands[3] = {-95.0, 95.0, 44.0, 49.0, inside};
    s.bands[4] = {94.99, 95.0, 44.0, 49.0, beyond};
    s.bands[5] = {-95.0, -94.99, 44.0, 49.0, beyond};
    s.bands[7] = {0.0, 0.0, 38.5, 43.0, travel};
    return s;
}

}  // namespace kvx
