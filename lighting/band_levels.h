#pragma once
// The keyboard's 25 audio band levels, handed from the audio input to the light thread: the
// input copies new levels in, each generator step takes them out and clears them, so every
// set of levels is used once. In the ripple visualisation the levels only feed the beat
// counter, which presses the centre key every time it fills. Safe between the two threads.

#include <array>
#include <cstdint>
#include <mutex>

namespace vizor {

inline constexpr int kBandCount = 25;
// 0 is silence, 2000 full scale (larger values happen).
inline constexpr int32_t kBandFullScale = 2000;
using BandArray = std::array<int32_t, kBandCount>;

// The height of a level: 600 in silence, 0 at full scale, 500 past twice full scale.
int64_t audioHeight(int64_t level);

class BandLevels {
public:
    static constexpr int kBeatThreshold = 71;

    void put(const BandArray& levels, bool beatMode);
    BandArray take();
    // Beats counted since the last call.
    int takeBeats();

private:
    std::mutex mutex_;
    BandArray levels_{};
    int64_t beatCounter_ = 0;
    int beats_ = 0;
};

}  // namespace vizor
