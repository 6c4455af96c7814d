/*
 * Fills the preset table with demonstration places, after clearing it so that other presets read
 * zero.
 */
#include "sim/preset_store.h"

namespace kvx::sim {

void PresetStore::LoadDemo() {
    ClearAll();
    Set(1, {4500, 1000, {40, 120, 40, 120}});
    Set(2, {-6000, -1500, {200, 60, 200, 60}});
    Set(3, {12000, 3000, {128, 128, 128, 128}});
    Set(kHome, {0, 0, {0, 128, 0, 128}});
}

}  // namespace kvx::sim
