#pragma once
// Runs a tour: move to the entry's preset (lens positions included), blank
// the video while moving when the entry asks, put the entry's camera online
// on arrival, dwell, go on to the next entry, and start over after the last.
// It ends on the stop request, when a limit lights, when the operator jogs
// or moves the unit, or when the tour is emptied under it.

#include "sim/camera_settings.h"
#include "sim/motion_model.h"
#include "sim/preset_store.h"
#include "sim/tour_store.h"

namespace kvx::sim {

class TourRunner {
public:
    // Every step takes at least this long, so a tour of zero dwells over
    // presets the unit already stands on still lets time pass.
    static constexpr double kMinStepMs = 200.0;

    bool Running() const { return running_; }
    int Tour() const { return tour_; }

    void Start(int tour);
    void Stop(MotionModel& motion, CameraSettings& video);

    // Brings the tour up to model time nowMs; the motion has been advanced to it.
    void Update(double nowMs, MotionModel& motion, const PresetStore& presets, const TourStore& tours,
                CameraSettings& video);
    // Milliseconds from nowMs to the end of the dwell; infinity when none runs.
    double TimeToDwellEnd(double nowMs) const;

private:
    void StartEntry(MotionModel& motion, const PresetStore& presets, const TourStore& tours, CameraSettings& video);

    enum class Phase { Starting, Moving, Dwelling };
    bool running_ = false;
    int tour_ = 0;
    int index_ = 0;
    Phase phase_ = Phase::Starting;
    double dwellEnd_ = 0;
};

}  // namespace kvx::sim
