/*
 * Keeps the newest band levels for one take; in beat mode it instead folds them into a counter
 * that counts a beat whenever it reaches kBeatThreshold. Every member locks mutex_.
 */
#include "lighting/band_levels.h"

namespace vizor {

int64_t audioHeight(int64_t level) {
    const int64_t part = level * 600 / kBandFullScale;
    return part > 600 ? 500 : 600 - part;
}

void BandLevels::put(const BandArray& levels, bool beatMode) {
    std::lock_guard lock(mutex_);
    if (!beatMode) {
        levels_ = levels;
        return;
    }
    int64_t sum = 0;
    for (int32_t l : levels)
        sum += audioHeight(l);
    const int64_t average = sum / kBandCount;
    // Silence (height 600 on all bands) adds 0, while full scale on all bands adds 25, so three
    // such puts make a beat.
    beatCounter_ += kBandCount - average * kBandCount / 600;
    if (beatCounter_ >= kBeatThreshold) {
        beatCounter_ = 0;
        ++beats_;
    }
}

BandArray BandLevels::take() {
    std::lock_guard lock(mutex_);
    BandArray out = levels_;
    levels_.fill(0);
    return out;
}

int BandLevels::takeBeats() {
    std::lock_guard lock(mutex_);
    const int out = beats_;
    beats_ = 0;
    return out;
}

}  // namespace vizor
