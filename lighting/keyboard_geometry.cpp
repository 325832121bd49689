/*
 * Holds the keyboard's lighting geometry as constant tables: a column-by-row matrix of LED
 * indexes, a 192-entry byte table, two ordered LED lists padded with kEmptyPlace, twelve rings of
 * LEDs and three decay rules. keyAt and placeOf convert between matrix places and LEDs, ring
 * returns one ring by number, and decayLevel steps a level down by the rule its variant selects.
 */
#include "lighting/keyboard_geometry.h"

namespace vizor::kb {

// The matrix is indexed [column][row]. Entries at or above kFirstNonKey are places that keyAt
// reports as -1.
const std::array<std::array<uint8_t, kRows>, kColumns> kMatrix{{
    {170, 120, 121, 122, 123, 124}, {170, 21, 42, 63, 84, 105}, {0, 22, 43, 64, 102, 106},
    {1, 23, 44, 65, 85, 20},        {2, 24, 45, 66, 86, 107},   {3, 25, 46, 67, 87, 126},
    {4, 26, 47, 68, 88, 127},       {18, 27, 48, 69, 89, 108},  {5, 28, 49, 70, 90, 128},
    {6, 29, 50, 71, 91, 129},       {7, 30, 51, 72, 92, 109},   {8, 31, 52, 73, 93, 125},
    {9, 32, 53, 74, 94, 110},       {10, 33, 54, 62, 100, 111}, {11, 34, 55, 75, 19, 130},
    {12, 101, 103, 79, 95, 112},    {13, 35, 56, 82, 80, 113},  {14, 36, 57, 83, 96, 114},
    {15, 37, 58, 17, 81, 115},      {170, 38, 59, 76, 97, 116}, {170, 39, 60, 77, 98, 104},
    {170, 40, 61, 78, 99, 117},     {170, 41, 16, 119, 118, 131},
}};

// The head lists 88 values, so indexes 88 to 191 read as 0.
const std::array<uint8_t, 192> kFade192 = [] {
    constexpr uint8_t head[] = {0,   4,   8,   14,  22,  33,  45,  61,  77,  84,  100, 110, 120, 130, 140,
                                150, 158, 166, 175, 182, 191, 204, 220, 234, 255, 248, 241, 234, 227, 220,
                                213, 206, 200, 194, 188, 182, 176, 170, 164, 158, 152, 146, 140, 134, 129,
                                124, 119, 114, 109, 104, 99,  94,  89,  85,  81,  77,  73,  69,  65,  61,
                                57,  53,  49,  45,  42,  39,  36,  33,  30,  27,  24,  22,  20,  18,  16,
                                14,  12,  10,  9,   8,   7,   6,   5,   4,   3,   2,   2,   1};
    std::array<uint8_t, 192> t{};
    for (size_t i = 0; i < sizeof head; ++i)
        t[i] = head[i];
    return t;
}();

// The fill must come before the copy: the 107 listed LEDs take places 0-106, and places 107-125
// keep kEmptyPlace.
const std::array<uint8_t, 126> kSerpentine = [] {
    constexpr uint8_t keys[] = {
        15,  14,  13,  12,  11,  10,  9,   8,   7,   6,   5,   4,  3,  2,  1,  0,  21, 42, 63, 84, 105, 106,
        107, 108, 109, 125, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 41, 40, 39, 38, 37, 36, 35,
        34,  33,  32,  31,  30,  29,  28,  27,  26,  25,  24,  23, 22, 43, 64, 102, 85, 86, 87, 88, 89,
        90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  78,  61, 60, 59, 58, 57, 56, 55, 54, 53, 52,
        51,  50,  49,  48,  47,  46,  45,  44,  65,  66,  67,  68, 69, 70, 71, 72, 73, 74, 62, 75, 76, 77};
    std::array<uint8_t, 126> t{};
    t.fill(kEmptyPlace);
    for (size_t i = 0; i < sizeof keys; ++i)
        t[i] = keys[i];
    return t;
}();

// The list holds 110 values; any places past them keep kEmptyPlace from the fill.
const std::array<uint8_t, kTrailPlaces> kTrail = [] {
    constexpr uint8_t keys[] = {
        0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  17,  18,  19,  20,
        41,  40,  39,  38,  37,  36,  35,  34,  33,  32,  31,  30,  29,  28,  27,  26,  25,  24,  23,  22,
        21,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,
        61,  119, 78,  77,  76,  75,  170, 74,  73,  72,  71,  70,  69,  68,  67,  66,  65,  64,  63,  84,
        170, 85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  118, 117, 116, 115,
        114, 113, 112, 111, 110, 109, 108, 107, 106, 105};
    std::array<uint8_t, kTrailPlaces> t{};
    t.fill(kEmptyPlace);
    for (size_t i = 0; i < sizeof keys; ++i)
        t[i] = keys[i];
    return t;
}();

namespace {

constexpr uint8_t kRing0[] = {51};
constexpr uint8_t kRing1[] = {30, 50, 71, 72, 52, 31};
constexpr uint8_t kRing2[] = {8, 29, 49, 70, 91, 92, 93, 73, 53, 32};
constexpr uint8_t kRing3[] = {7, 28, 48, 69, 90, 109, 94, 74, 54, 33, 9, 62};
constexpr uint8_t kRing4[] = {6, 27, 47, 68, 89, 110, 95, 75, 55, 34, 10, 11};
constexpr uint8_t kRing5[] = {5, 26, 46, 67, 88, 108, 111, 112, 56, 35, 12, 125};
constexpr uint8_t kRing6[] = {4, 25, 45, 66, 87, 113, 96, 57, 36, 13};
constexpr uint8_t kRing7[] = {3, 24, 44, 65, 86, 114, 115, 58, 37, 15, 14};
constexpr uint8_t kRing8[] = {2, 23, 43, 64, 85, 107, 97, 76, 59, 38};
constexpr uint8_t kRing9[] = {1, 22, 42, 63, 84, 106, 116, 98, 77, 60, 39, 102};
constexpr uint8_t kRing10[] = {0, 21, 105, 117, 99, 78, 61, 40};
constexpr uint8_t kRing11[] = {118, 119, 41};

// These are spans over the arrays above, and the rings hold between 1 and 12 LEDs each.
const std::array<std::span<const uint8_t>, kRingCount> kRings{kRing0, kRing1, kRing2, kRing3, kRing4,  kRing5,
                                                              kRing6, kRing7, kRing8, kRing9, kRing10, kRing11};

struct DecayStep {
    uint8_t atLeast;
    uint8_t minus;
};
// Steps are tried in order and the first atLeast the level reaches decides, so each table must
// stay in descending order.
constexpr DecayStep kAudioRule[] = {{144, 45}, {128, 40}, {112, 35}, {96, 30}, {80, 25},
                                    {64, 20},  {32, 10},  {17, 5},   {1, 1}};
constexpr DecayStep kGenericRule[] = {{128, 40}, {64, 30}, {32, 15}, {17, 8}, {1, 1}};
constexpr DecayStep kEffectRule[] = {{128, 40}, {64, 30}, {32, 10}, {17, 8}, {1, 1}};

// Each step's minus is at most its atLeast, so the result never wraps below 0. With the generic
// rule, 100 becomes 70, 20 becomes 12, 5 becomes 4 and 0 stays 0.
template <size_t N>
uint8_t applyRule(const DecayStep (&rule)[N], uint8_t level) {
    for (const DecayStep& s : rule)
        if (level >= s.atLeast)
            return static_cast<uint8_t>(level - s.minus);
    return 0;
}

}  // namespace

// A ring number outside the table gives an empty span.
std::span<const uint8_t> ring(int n) { return n >= 0 && n < kRingCount ? kRings[static_cast<size_t>(n)] : std::span<const uint8_t>{}; }

int keyAt(int x, int y) {
    if (x < 0 || x >= kColumns || y < 0 || y >= kRows)
        return -1;
    const uint8_t k = kMatrix[static_cast<size_t>(x)][static_cast<size_t>(y)];
    return k < kFirstNonKey ? k : -1;
}

// This is a linear search of the whole matrix; x and y are written only when it returns true.
bool placeOf(int led, int& x, int& y) {
    if (led < 0 || led >= kFirstNonKey)
        return false;
    for (int cx = 0; cx < kColumns; ++cx)
        for (int cy = 0; cy < kRows; ++cy)
            if (kMatrix[static_cast<size_t>(cx)][static_cast<size_t>(cy)] == led) {
                x = cx;
                y = cy;
                return true;
            }
    return false;
}

// Any variant other than kAudioDecay or kGenericDecay gets the effect rule.
uint8_t decayLevel(uint8_t level, int variant) {
    if (variant == kAudioDecay)
        return applyRule(kAudioRule, level);
    if (variant == kGenericDecay)
        return applyRule(kGenericRule, level);
    return applyRule(kEffectRule, level);
}

}  // namespace vizor::kb
