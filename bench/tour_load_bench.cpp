// How many poll ticks a tour load takes: the main window (offscreen) on the real
// serial path against the virtual unit over a pseudo-terminal, at the real
// 100 ms tick. A tour of n entries is one count request and n entry requests,
// one per tick with no poll between, so it should take n + 1 ticks.
//   tour_load_bench [max-entries]   (default 64; 255 adds the corrupt tour)
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <vector>

#include "presets/tours.h"
#include "support/window_rig.h"

using namespace kvx;
using namespace kvx::test;

namespace {

QCoro::Task<> Load(Tours& tours, int tour, bool& done) {
    co_await tours.LoadTour(tour);
    done = true;
}

struct Measured {
    int ticks = 0;
    qint64 ms = 0;
};

Measured Measure(WindowRig& rig, Tours& tours, int tour) {
    rig.RealTime();
    int ticks = 0;
    const auto counter = QObject::connect(&rig.link().Timer2(), &QTimer::timeout, [&] { ++ticks; });
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    Load(tours, tour, done);
    const bool ended = QTest::qWaitFor([&] { return done; }, 120000);
    const Measured m{ended ? ticks : -1, clock.elapsed()};
    QObject::disconnect(counter);
    rig.link().Timer2().setInterval(WindowRig::kFastPollMs);
    return m;
}

// Tour 3 of the unit made to hold n entries, through the link.
bool Fill(WindowRig& rig, int n) {
    rig.link().SendCommand({0x50, 0x02});
    for (int i = 0; i < n; ++i) rig.link().SendCommand({0x52, 0x02, std::uint8_t(1 + i % 3), 0x00});
    const auto& store = rig.host->Units().front()->Model().Tours();
    return QTest::qWaitFor([&] { return store.Count(2) == n && !rig.link().BusyFlag(); }, 30000);
}

void Report(const char* what, int n, const Measured& m) {
    std::printf("%-14s n=%3d  ticks=%3d  expected %3d  (%+d)  %6lld ms\n", what, n, m.ticks, n + 1, m.ticks - (n + 1),
                static_cast<long long>(m.ms));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int most = argc > 1 ? std::atoi(argv[1]) : 64;

    sim::SimOptions options;
    options.fullTour = 1;  // tour 2: 64 entries
    WindowRig rig(options);
    if (!rig.host || !rig.GoOnline(30000)) {
        std::fprintf(stderr, "the window did not go online\n");
        return 1;
    }
    Tours* tours = rig.window->features().Find<Tours>();
    for (int n : {0, 1, 8, 32}) {
        if (n > most) break;
        if (!Fill(rig, n)) {
            std::fprintf(stderr, "could not build a tour of %d entries\n", n);
            return 1;
        }
        Report("tour", n, Measure(rig, *tours, 2));
    }
    if (most >= 64) Report("full tour", 64, Measure(rig, *tours, 1));
    if (most >= 255) {
        sim::SimOptions corrupt;
        corrupt.faults.corruptTour = 1;
        WindowRig other(corrupt);
        if (!other.host || !other.GoOnline(30000)) return 1;
        Report("corrupt tour", 255, Measure(other, *other.window->features().Find<Tours>(), 1));
    }
    return 0;
}
