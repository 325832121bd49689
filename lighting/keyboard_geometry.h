#pragma once
// The keyboard's key geometry the light patterns walk: a 23 x 6 matrix of LED indices, twelve
// rings around LED 51, the serpentine and trail orders, the fade curve and the decay rules of
// the key levels. Data only.

#include <array>
#include <cstdint>
#include <span>

namespace vizor::kb {

inline constexpr int kColumns = 23;
inline constexpr int kRows = 6;
inline constexpr int kLedCount = 170;
// Matrix places holding this or more carry no key of the patterns.
inline constexpr uint8_t kFirstNonKey = 126;
// Serpentine and trail places holding this are empty.
inline constexpr uint8_t kEmptyPlace = 170;
inline constexpr int kRingCount = 12;
inline constexpr int kTrailPlaces = 170;

// kMatrix[x][y]: LED of column x, row y (row 0 the top row).
extern const std::array<std::array<uint8_t, kRows>, kColumns> kMatrix;
extern const std::array<uint8_t, 192> kFade192;
extern const std::array<uint8_t, 126> kSerpentine;
// 170 places; 110 and above are empty.
extern const std::array<uint8_t, kTrailPlaces> kTrail;
std::span<const uint8_t> ring(int n);

// The key at (x, y), or -1 outside the matrix or where no key is.
int keyAt(int x, int y);
// The first matrix place holding LED k; false when none does.
bool placeOf(int led, int& x, int& y);

// Decay rule variants: 29 the audio rule, 0 the generic rule, anything else the effect rule.
inline constexpr int kAudioDecay = 29;
inline constexpr int kGenericDecay = 0;
uint8_t decayLevel(uint8_t level, int variant);

}  // namespace vizor::kb
