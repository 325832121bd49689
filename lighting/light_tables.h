#pragma once
// The constant tables the light engines share: brightness, breathing curves, the rainbow,
// the four fixed colours and the speed thresholds. Data only.

#include <array>
#include <cstdint>

namespace vizor {

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Alpha for brightness level 0-4.
inline constexpr std::array<uint8_t, 5> kBrightnessScale{0, 80, 135, 195, 255};
// Brightness level (clamped) to alpha: stored bytes may hold anything.
uint8_t brightnessAlpha(int level);

extern const std::array<uint8_t, 128> kBreath128;
extern const std::array<uint8_t, 96> kBreath96;
// 256 entries; 192-255 repeat 0-63 so any byte is a valid index.
extern const std::array<Rgb, 256> kRainbow;
inline constexpr std::array<Rgb, 4> kFourColour{{{0, 255, 180}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}}};

// Step thresholds in counted ticks by speed level 0-4.
using SpeedRow = std::array<uint8_t, 5>;
inline constexpr SpeedRow kSpeedRowCommon{8, 6, 4, 2, 1};
inline constexpr SpeedRow kSpeedRowMouseMarquee{16, 12, 8, 4, 2};
inline constexpr SpeedRow kSpeedRowKeyboard{8, 5, 3, 1, 0};
inline constexpr SpeedRow kSpeedRowKeyboardTwo{12, 8, 5, 0, 0};
inline constexpr SpeedRow kSpeedRowKeyboardSlow{3, 3, 3, 3, 3};
// Blink half-period in units of 200 ms.
inline constexpr SpeedRow kBlinkHalfPeriods{8, 6, 4, 2, 1};
inline constexpr int kBlinkUnitMs = 200;

// Row entry for a stored speed level, clamped to 0-4.
int speedThreshold(const SpeedRow& row, int level);
// Blink half-period in milliseconds for a stored speed level.
int blinkHalfPeriodMs(int level);

// Phase step: forwards wraps to 0 at `period`; backwards wraps to period - increment.
uint8_t stepPhase(uint8_t direction, uint8_t period, uint8_t phase, uint8_t increment);

// Packs a frame entry: R | G << 8 | B << 16 | alpha << 24.
constexpr uint32_t packLed(Rgb c, uint8_t alpha) {
    return static_cast<uint32_t>(c.red) | static_cast<uint32_t>(c.green) << 8 | static_cast<uint32_t>(c.blue) << 16 |
           static_cast<uint32_t>(alpha) << 24;
}
constexpr Rgb ledColour(uint32_t entry) {
    return Rgb{static_cast<uint8_t>(entry), static_cast<uint8_t>(entry >> 8), static_cast<uint8_t>(entry >> 16)};
}
constexpr uint8_t ledAlpha(uint32_t entry) { return static_cast<uint8_t>(entry >> 24); }
// value * alpha, high byte of the 16-bit product.
constexpr uint8_t scaleByAlpha(uint8_t value, uint8_t alpha) {
    return static_cast<uint8_t>((static_cast<unsigned>(value) * alpha) >> 8);
}

}  // namespace vizor
