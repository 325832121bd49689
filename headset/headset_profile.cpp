/*
 * Gives MemoryHeadsetProfile's reads a fallback when nothing was written for that number: presets
 * come from presetBands, and custom slots come back as kEqBandCount zero bands.
 */
#include "headset/headset_profile.h"

#include "headset/eq_presets.h"

namespace vizor {

std::vector<int> MemoryHeadsetProfile::readEqBands(int preset) {
    auto found = presets.find(preset);
    if (found != presets.end()) return found->second;
    return presetBands(preset);
}

std::vector<int> MemoryHeadsetProfile::readCustomBands(int slot) {
    auto found = curves.find(slot);
    return found == curves.end() ? std::vector<int>(kEqBandCount, 0) : found->second;
}

}  // namespace vizor
