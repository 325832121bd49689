/*
 * Builds the shared lookup tables once. Both breathing curves come from one 64-step rising ramp
 * that is mirrored, and the 256-entry rainbow comes from rising and falling ramps laid over six
 * hue segments. Small helpers clamp stored levels before they index a table, and stepPhase moves a
 * phase counter forwards or backwards with wrap-around.
 */
#include "lighting/light_tables.h"

#include <algorithm>

namespace vizor {
namespace {

constexpr std::array<uint8_t, 64> kBreathRise{
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,  22,  24,  27,  30,  33, 36,
    39,  42,  45,  49,  53,  57,  61,  65,  69,  73,  77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129,
    134, 140, 146, 152, 158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

constexpr std::array<uint8_t, 32> kRainbowUp{1,   3,   5,   7,   10,  14,  18,  22,  26,  32,  38,
                                             44,  50,  57,  65,  73,  81,  89,  99,  109, 119, 129,
                                             140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
constexpr std::array<uint8_t, 32> kRainbowDown{248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124,
                                               114, 104, 94,  85,  77,  69,  61,  53,  47,  41,  35,
                                               29,  24,  20,  16,  12,  8,   6,   4,   2,   0};

// The ramp goes up in t[0..63] and back down in reverse in t[64..127], so t[63] = t[64] = 255 and
// t[0] = t[127] = 0, giving one smooth breath per 128 phases.
constexpr std::array<uint8_t, 128> makeBreath128() {
    std::array<uint8_t, 128> t{};
    for (size_t i = 0; i < 64; ++i) {
        t[i] = kBreathRise[i];
        t[127 - i] = kBreathRise[i];
    }
    return t;
}

// Each 32-entry segment holds one channel at 255 and ramps another up or down: red to yellow
// (green up), to green (red down), to cyan, to blue, to magenta, and back towards red (blue down),
// so index 192 continues smoothly from 191 as index 0.
constexpr std::array<Rgb, 256> makeRainbow() {
    std::array<Rgb, 256> t{};
    for (size_t k = 0; k < 32; ++k) {
        const uint8_t u = kRainbowUp[k], d = kRainbowDown[k];
        t[k] = {255, u, 0};
        t[32 + k] = {d, 255, 0};
        t[64 + k] = {0, 255, u};
        t[96 + k] = {0, d, 255};
        t[128 + k] = {u, 0, 255};
        t[160 + k] = {255, 0, d};
    }
    // Entries 192-255 copy 0-63, so any uint8_t index stays in range without masking.
    for (size_t i = 192; i < 256; ++i)
        t[i] = t[i - 192];
    return t;
}

}  // namespace

const std::array<uint8_t, 128> kBreath128 = makeBreath128();

// Keeps entries 16..111 of kBreath128 and drops the darkest 16 at each end; this relies on
// kBreath128 being defined above it in the same file, so it is initialised first.
const std::array<uint8_t, 96> kBreath96 = [] {
    std::array<uint8_t, 96> t{};
    std::copy(kBreath128.begin() + 16, kBreath128.end() - 16, t.begin());
    return t;
}();

const std::array<Rgb, 256> kRainbow = makeRainbow();

// Out-of-range stored levels are clamped before indexing: level 7 gives alpha 255 and level -1
// gives 0.
uint8_t brightnessAlpha(int level) { return kBrightnessScale[static_cast<size_t>(std::clamp(level, 0, 4))]; }

int speedThreshold(const SpeedRow& row, int level) { return row[static_cast<size_t>(std::clamp(level, 0, 4))]; }

int blinkHalfPeriodMs(int level) { return speedThreshold(kBlinkHalfPeriods, level) * kBlinkUnitMs; }

// Backwards steps rely on uint8_t wrap-around: with period 128, phase 0 minus 1 becomes 255, which
// is >= period, so the result is 127; with period 192 and increment 16, phase 5 becomes 245 and
// then 176.
uint8_t stepPhase(uint8_t direction, uint8_t period, uint8_t phase, uint8_t increment) {
    if (direction != 0) {
        phase = static_cast<uint8_t>(phase + increment);
        if (phase >= period)
            phase = 0;
    } else {
        phase = static_cast<uint8_t>(phase - increment);
        if (phase >= period)
            phase = static_cast<uint8_t>(period - increment);
    }
    return phase;
}

}  // namespace vizor
