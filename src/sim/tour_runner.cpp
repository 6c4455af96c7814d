/*
 * Steps through a tour as a small state machine driven by repeated Update calls. Start only
 * records the tour; the next Update issues the first move. The phase tests in Update run in order,
 * so one call can start an entry, find it arrived and begin its dwell.
 */
#include "sim/tour_runner.h"

#include <algorithm>
#include <limits>

namespace kvx::sim {

void TourRunner::Start(int tour) {
    running_ = true;
    tour_ = tour;
    index_ = 0;
    phase_ = Phase::Starting;
}

// Does nothing when no tour runs, so moves from elsewhere are left alone.
void TourRunner::Stop(MotionModel& motion, CameraSettings& video) {
    if (!running_) return;
    running_ = false;
    motion.StopMoves();
    video.SetBlanked(false);
}

// Needs a tour that is not empty, which Update checks first. If five entries shrink to three,
// index 4 wraps to 1.
void TourRunner::StartEntry(MotionModel& motion, const PresetStore& presets, const TourStore& tours,
                            CameraSettings& video) {
    // The tour may have been edited under a running tour.
    index_ %= tours.Count(tour_);
    const TourEntry e = *tours.Entry(tour_, index_);
    // An entry naming a preset the unit does not have only dwells.
    if (PresetStore::Valid(e.Preset())) {
        const PresetRecord& p = presets.Get(e.Preset());
        motion.MoveTo(p.pan, p.tilt);
        motion.MoveLensTo({double(p.lens[0]), double(p.lens[1]), double(p.lens[2]), double(p.lens[3])});
        if (e.Blank()) video.SetBlanked(true);
    }
    phase_ = Phase::Moving;
}

void TourRunner::Update(double nowMs, MotionModel& motion, const PresetStore& presets, const TourStore& tours,
                        CameraSettings& video) {
    if (!running_) return;
    if (tours.Count(tour_) == 0 || motion.AnyLimitLit()) {
        Stop(motion, video);
        return;
    }
    if (phase_ == Phase::Starting) StartEntry(motion, presets, tours, video);
    if (phase_ == Phase::Moving && !motion.MoveActive()) {
        // The tour may have shrunk during the move; index 4 of three entries then reads the last,
        // 2.
        const TourEntry e = *tours.Entry(tour_, std::min(index_, tours.Count(tour_) - 1));
        video.SetBlanked(false);
        video.SelectCamera(e.Camera());
        // Zero seconds gives 200 ms, two seconds 2000.
        dwellEnd_ = nowMs + std::max(e.DwellSeconds() * 1000.0, kMinStepMs);
        phase_ = Phase::Dwelling;
    }
    if (phase_ == Phase::Dwelling && nowMs >= dwellEnd_) {
        index_ = (index_ + 1) % tours.Count(tour_);
        StartEntry(motion, presets, tours, video);
    }
}

double TourRunner::TimeToDwellEnd(double nowMs) const {
    if (!running_ || phase_ != Phase::Dwelling) return std::numeric_limits<double>::infinity();
    return std::max(0.0, dwellEnd_ - nowMs);
}

}  // namespace kvx::sim
