#pragma once
// Presets 0..31 in the unit's own frame (hundredths of a degree from the
// physical centre) with the four lens positions; 31 is the home position.

#include <array>

#include "sim/reply_builder.h"

namespace kvx::sim {

class PresetStore {
public:
    static constexpr int kCount = 32;
    static constexpr int kHome = 31;

    static bool Valid(int number) { return number >= 0 && number < kCount; }
    const PresetRecord& Get(int number) const { return presets_[static_cast<std::size_t>(number)]; }
    void Set(int number, const PresetRecord& p) { presets_[static_cast<std::size_t>(number)] = p; }
    void ClearAll() { presets_.fill(PresetRecord{}); }
    // A few places to go to in a demonstration: 1..3 spread over the field, home at the centre.
    void LoadDemo();

private:
    std::array<PresetRecord, kCount> presets_{};
};

}  // namespace kvx::sim
