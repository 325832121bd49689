/*
 * Turns the lighting settings into one LED frame per call, with the pattern chosen by the effect
 * number, and with key presses and audio band levels feeding some patterns. prepare resets every
 * per-LED array (level, colour, fade counter, key state, held flag), the ripple planes and the
 * counters, then seeds the values the chosen effect starts from; those seeds suit only that
 * effect. step advances one pattern and writes the frame, press routes key events into the same
 * arrays between steps, and idle reports whether further steps could change the frame. The ripple
 * planes hold one bit per matrix place. mark turns set bits into full key levels and spread moves
 * the bits outward, and several patterns and the audio ripple mode share that pair.
 */
#include "lighting/keyboard_patterns.h"

#include <algorithm>
#include <random>

#include "lighting/keyboard_geometry.h"
#include "lighting/light_engine.h"

namespace vizor {
namespace {

using kb::kColumns;
using kb::kRows;

// Equal to kb::kFirstNonKey: the drawing loops stop here, so these patterns never write LEDs
// 126-169.
constexpr int kPatternKeys = 126;  // LEDs 0-125 carry the keys of the patterns
// Per-step level changes in keyFade: a released key falls from 255 to 0 in 51 steps (255 / 5).
constexpr uint8_t kRisingStep = 15;
constexpr uint8_t kFallingStep = 5;
// raindrops draws this many places per step, each from the first 112 serpentine places; a repeated
// draw just relights the same key.
constexpr int kRaindropsPerStep = 6;
constexpr int kRaindropPlaces = 112;
constexpr int kLineCount = 52;
// Step counts of show's stage 0 (columns 1 to 20) and stage 1 (31 key pairs).
constexpr int kShowKeysStage0 = 20;
constexpr int kShowKeysStage1 = 31;
constexpr int kShowStage3Limit = 64;  // a ripple that never reaches the corner ends the stage anyway

// Scales an alpha by a 0-255 level: alpha 200 at level 128 gives (200 * 128) >> 8 = 100, and alpha
// 255 at level 255 gives 254.
uint8_t scaled(uint8_t alpha, uint8_t level) { return static_cast<uint8_t>((alpha * level) >> 8); }

// Start fade counters of effect 15 by matrix place: a slope across the keyboard.
uint8_t pulseStart(int x, int y) { return static_cast<uint8_t>((8 * x + 24 * y) % 192); }

// Line n of effect 24: the places (x, y) with 2x + y = n - 1 (lines 0 and 51 are pauses).
bool onLine(int n, int x, int y) { return 2 * x + y == n - 1; }

// Effect 14's stage tables: stage 0 lights column s + 1 (six keys), stage 1 the top and the
// bottom key of column s + 3 (sixteen pairs, walked in a loop).
int showStage0Key(int step, int row) { return kb::keyAt(step + 1, row); }
// The step wraps every 16, so steps 16-30 repeat columns 3-17; a non-zero which picks the bottom
// row, zero the top row.
int showStage1Key(int step, int which) { return kb::keyAt(step % 16 + 3, which ? kRows - 1 : 0); }

// LED indices used by show and audio: audio mode 2 starts each beat's ripple at LED 51. show
// presses LED 52 to start its ripple after waiting for LED 72 to go dark, and it takes LED 124
// lighting up as the ripple reaching the corner.
constexpr int kRippleCentre = 51;
constexpr int kShowPress = 52;
constexpr int kShowWatch = 72;
constexpr int kShowCorner = 124;

}  // namespace

// The per-LED arrays are sized for all 170 LEDs of the geometry whatever ledCount is; a negative
// count is stored as 0.
KeyboardPatterns::KeyboardPatterns(int ledCount, RandomSource random)
    : ledCount_(std::max(ledCount, 0)),
      level_(kb::kLedCount, 0),
      colour_(kb::kLedCount, 0),
      fade_(kb::kLedCount, 0),
      state_(kb::kLedCount, KeyState::idle),
      held_(kb::kLedCount, false) {
    setRandom(std::move(random));
}

// An empty source falls back to a minimal standard engine with a fixed seed, so the fallback
// sequence starts over each time it is installed.
void KeyboardPatterns::setRandom(RandomSource random) {
    if (random) {
        random_ = std::move(random);
        return;
    }
    random_ = [engine = std::minstd_rand(0x5eed)]() mutable { return static_cast<uint32_t>(engine()); };
}

uint32_t KeyboardPatterns::random() { return random_(); }

// Every per-LED value and every counter is zeroed first, so a pattern never inherits another
// effect's levels or stage. Both band reads are taken and thrown away before the first audio step.
void KeyboardPatterns::prepare(const LightSettings& s) {
    for (Plane& p : planes_)
        p.fill(0);
    std::fill(level_.begin(), level_.end(), 0);
    std::fill(colour_.begin(), colour_.end(), 0);
    std::fill(fade_.begin(), fade_.end(), 0);
    std::fill(state_.begin(), state_.end(), KeyState::idle);
    std::fill(held_.begin(), held_.end(), false);
    drops_.fill(true);
    bands_->take();
    bands_->takeBeats();
    phase_ = 0;
    bandStart_ = 0;
    cursor_ = 0;
    steps_ = 0;
    showStage_ = 0;
    showStep_ = 0;
    switch (s.effect) {
    // Effect 13 seeds bit 6 of column 9 in every plane. No key sits in that row; the first spread
    // moves the bit into row 5, the bottom row, through the planes that shift upward.
    case 13:
        for (Plane& p : planes_)
            p[9] |= 0x40;
        break;
    // Effect 16 seeds the top key of column 1 in every plane.
    case 16:
        for (Plane& p : planes_)
            p[1] |= 0x01;
        break;
    // Effect 15 keeps its fade counter in level_. A key starts at pulseStart, so (3, 2) starts at
    // (24 + 48) % 192 = 72, and its colour index is 6x.
    case 15:
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y)
                if (const int k = kb::keyAt(x, y); k >= 0) {
                    level_[static_cast<size_t>(k)] = pulseStart(x, y);
                    colour_[static_cast<size_t>(k)] = static_cast<uint8_t>((6 * x) % 192);
                }
        break;
    case 22:
        // Group g is column g: its keys start 35 apart on the fade curve.
        for (int g = 0; g < kColumns; ++g) {
            // Column 2's keys get counters 176, 141, 106, 71, 36 and 1 when all six are present;
            // column 0 starts at 192, which pulse wraps to 0 on its first step.
            int counter = 192 - 8 * g;
            for (int y = 0; y < kRows; ++y)
                if (const int k = kb::keyAt(g, y); k >= 0) {
                    fade_[static_cast<size_t>(k)] = static_cast<uint8_t>(counter);
                    colour_[static_cast<size_t>(k)] = static_cast<uint8_t>((7 * g) % 192);
                    // The double modulo keeps the counter in 0-191 when counter - 35 goes
                    // negative: 20 gives 177.
                    counter = ((counter - 35) % 192 + 192) % 192;
                }
        }
        break;
    // Effect 20 draws custom_ directly and needs no seed.
    case 20:
        break;
    default:
        // Spreads the start colours: LED 0 gets 33, LED 5 gets 198 % 192 = 6.
        for (int i = 0; i < kb::kLedCount; ++i)
            colour_[static_cast<size_t>(i)] = static_cast<uint8_t>(33 * (i + 1) % 192);
        break;
    }
}

// Writes the whole frame, including the LEDs past the 126 pattern keys.
void KeyboardPatterns::fill(std::vector<uint32_t>& frame, Rgb colour, uint8_t alpha) const {
    std::fill(frame.begin(), frame.end(), packLed(colour, alpha));
}

// Out-of-range indices are dropped, so a frame shorter than 170 gets only the LEDs it has.
void KeyboardPatterns::setLed(std::vector<uint32_t>& frame, int led, uint32_t value) const {
    if (led >= 0 && static_cast<size_t>(led) < frame.size())
        frame[static_cast<size_t>(led)] = value;
}

Rgb KeyboardPatterns::colourOf(const LightSettings& s, uint8_t index) const {
    return s.multiColour ? kRainbow[index] : s.colour;
}

// steps_ is counted before the dispatch, so fountain's even-step test and audioBars' 31-step test
// both see a count that includes this step.
void KeyboardPatterns::step(const LightSettings& s, std::vector<uint32_t>& frame) {
    const uint8_t b = brightnessAlpha(s.brightness);
    ++steps_;
    switch (s.effect) {
    case 1: columnWave(s, frame, false); break;
    case 2: columnWave(s, frame, true); break;
    case 3: snake(s, frame); break;
    case 5: breathing(s, frame); break;
    case 6: staticRings(s, frame); break;
    case 7:
    case 25: keyFade(s, frame); break;
    case 8:
        // Effect 8: pressed keys ripple outward through spread; the effect decay rule (variant 8)
        // applies, and each step drawLevels moves the colour index by stepPhase with step 7.
        mark(s.multiColour);
        spread();
        drawLevels(s, frame, 0, kPatternKeys, s.effect, 7);
        break;
    case 9:
        // Effect 9 marks, then moves its bits only sideways along the row (see clearSideways),
        // with no colour steps.
        mark(s.multiColour);
        clearSideways();
        drawLevels(s, frame, 0, kPatternKeys, s.effect, 0);
        break;
    case 10: raindrops(s, frame); break;
    case 11:
        // All 170 colour indices advance one rainbow entry per step, but only the 126 pattern keys
        // are drawn.
        for (int i = 0; i < kb::kLedCount; ++i)
            colour_[static_cast<size_t>(i)] = static_cast<uint8_t>((colour_[static_cast<size_t>(i)] + 1) % 192);
        for (int i = 0; i < kPatternKeys; ++i)
            setLed(frame, i, packLed(kRainbow[colour_[static_cast<size_t>(i)]], b));
        break;
    case 12: rowWave(s, frame); break;
    case 13: fountain(s, frame, false); break;
    case 14: show(s, frame); break;
    case 15: pulse(s, frame, 2); break;
    case 16: fountain(s, frame, true); break;
    case 17: {
        // zzcc_ values 1, 2 and 3 pick fixed rainbow entries; any other value picks entry 174.
        const uint8_t index = zzcc_ == 1 ? 25 : zzcc_ == 2 ? 70 : zzcc_ == 3 ? 95 : 174;
        fill(frame, kRainbow[index], b);
        break;
    }
    case 18: rings(s, frame); break;
    case 20:
        // The loop covers the whole frame; entries past custom_'s size are drawn black.
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = packLed(i < custom_.size() ? custom_[i] : Rgb{}, b);
        break;
    case 21: trail(s, frame); break;
    case 22: pulse(s, frame, 1); break;
    case 24: lines(s, frame); break;
    case 29: audio(s, frame); break;
    case 30: fill(frame, external_, b); break;
    // Unknown effects blank the frame with alpha 0.
    default: fill(frame, Rgb{}, 0); break;
    }
}

// Effects 6, 17, 20 and 30 are always reported idle: they draw only from the settings and stored
// values and keep no per-step state. Effects not listed here always return false.
bool KeyboardPatterns::idle(const LightSettings& s) const {
    const auto dark = [this] { return std::all_of(level_.begin(), level_.end(), [](uint8_t l) { return l == 0; }); };
    switch (s.effect) {
    case 6:
    case 17:
    case 20:
    case 30: return true;
    case 7:
    case 25:
        // Effects 7 and 25 are idle once every level is 0 and no key is still rising.
        return dark() && std::all_of(state_.begin(), state_.end(), [](KeyState k) { return k != KeyState::rising; });
    case 8:
    case 9:
        // Effects 8 and 9 also need empty planes, because set bits would light keys on the next
        // mark.
        return dark() && std::all_of(planes_.begin(), planes_.end(), [](const Plane& p) {
                   return std::all_of(p.begin(), p.end(), [](uint8_t v) { return v == 0; });
               });
    default: return false;
    }
}

// --- Ripple planes ------------------------------------------------------------------------------

void KeyboardPatterns::pressPlanes(int led) {
    // Only the first matrix place that holds the LED is seeded, and an LED with no place is
    // ignored. The row bit is set in the same column of every plane, so each plane carries the
    // ripple in its own direction.
    int x = 0, y = 0;
    if (!kb::placeOf(led, x, y))
        return;
    for (Plane& p : planes_)
        p[static_cast<size_t>(x)] = static_cast<uint8_t>(p[static_cast<size_t>(x)] | 1u << y);
}

void KeyboardPatterns::mark(bool multiColour) {
    // The planes are ORed per column before the rows are read, so a place that is set in several
    // planes counts once.
    for (int x = 0; x < kColumns; ++x) {
        uint8_t bits = 0;
        for (const Plane& p : planes_)
            bits |= p[static_cast<size_t>(x)];
        for (int y = 0; y < kRows; ++y) {
            if (!(bits & 1u << y))
                continue;
            const uint8_t k = kb::kMatrix[static_cast<size_t>(x)][static_cast<size_t>(y)];
            // The test is against kEmptyPlace, not kFirstNonKey, so places holding LEDs 126-169
            // get levels too. drawLevels never shows those LEDs, while audioRipples does.
            if (k >= kb::kEmptyPlace)
                continue;
            level_[k] = 255;
            if (multiColour)
                colour_[k] = randomColour();
        }
    }
}

// Moves every set bit one place per call. In plane 0 a bit at (x, y) goes to (x-1, y) and (x,
// y-1); in plane 1 to (x+1, y) and (x, y-1); in plane 2 to (x+1, y) and (x, y+1); in plane 3 to
// (x-1, y) and (x, y+1). The bit leaves its own place, so together the planes draw a growing ring.
// Bits shifted out of the byte, or past column 0 or 22, are lost.
void KeyboardPatterns::spread() {
    Plane& a = planes_[0];
    Plane& b = planes_[1];
    Plane& c = planes_[2];
    Plane& d = planes_[3];
    a[0] = static_cast<uint8_t>(a[0] >> 1);
    // Column x-1 is already shifted when the unshifted bits of column x are ORed into it, so no
    // bit moves more than one column per call.
    for (size_t x = 1; x < a.size(); ++x) {
        d[x - 1] = static_cast<uint8_t>(d[x - 1] << 1);
        a[x - 1] |= a[x];
        a[x] = static_cast<uint8_t>(a[x] >> 1);
        d[x - 1] |= d[x];
    }
    // Column 22 is shifted here: for d after its unshifted bits were copied left, and for b and c
    // before the backward loop copies column 21 into them.
    d[22] = static_cast<uint8_t>(d[22] << 1);
    b[22] = static_cast<uint8_t>(b[22] >> 1);
    c[22] = static_cast<uint8_t>(c[22] << 1);
    // A backward walk for the rightward planes, for the same one-column-per-call reason.
    for (int x = 21; x >= 0; --x) {
        const auto i = static_cast<size_t>(x);
        b[i + 1] |= b[i];
        b[i] = static_cast<uint8_t>(b[i] >> 1);
        c[i + 1] |= c[i];
        c[i] = static_cast<uint8_t>(c[i] << 1);
    }
}

// Effect 9's motion: planes 0 and 2 are emptied, plane 3 moves one column left and plane 1 one
// column right, with no change of row. A press becomes two bits that run apart along its row.
void KeyboardPatterns::clearSideways() {
    Plane& a = planes_[0];
    Plane& b = planes_[1];
    Plane& c = planes_[2];
    Plane& d = planes_[3];
    a[0] = 0;
    for (size_t x = 1; x < a.size(); ++x) {
        d[x - 1] = 0;
        a[x] = 0;
        d[x - 1] |= d[x];
    }
    d[22] = 0;
    b[22] = 0;
    c[22] = 0;
    for (int x = 21; x >= 0; --x) {
        const auto i = static_cast<size_t>(x);
        b[i + 1] |= b[i];
        b[i] = 0;
        c[i] = 0;
    }
}

// Each LED in [first, end) is decayed once before it is first shown, so a key set to 255 this step
// is drawn after one decay. A non-zero colourStep also advances the rainbow index.
void KeyboardPatterns::drawLevels(const LightSettings& s, std::vector<uint32_t>& frame, int first, int end,
                                  int decayVariant, int colourStep) {
    const uint8_t b = brightnessAlpha(s.brightness);
    for (int i = first; i < end; ++i) {
        const auto k = static_cast<size_t>(i);
        level_[k] = kb::decayLevel(level_[k], decayVariant);
        if (colourStep)
            colour_[k] = stepPhase(1, 192, colour_[k], static_cast<uint8_t>(colourStep));
        setLed(frame, i, packLed(colourOf(s, colour_[k]), scaled(b, level_[k])));
    }
}

// Only LEDs listed in the serpentine order are decayed and drawn; entries at or above 126 are
// skipped.
void KeyboardPatterns::drawSerpentine(const LightSettings& s, std::vector<uint32_t>& frame, int decayVariant) {
    const uint8_t b = brightnessAlpha(s.brightness);
    for (uint8_t k : kb::kSerpentine) {
        if (k >= kPatternKeys)
            continue;
        level_[k] = kb::decayLevel(level_[k], decayVariant);
        setLed(frame, k, packLed(colourOf(s, colour_[k]), scaled(b, level_[k])));
    }
}

// --- Patterns -----------------------------------------------------------------------------------

void KeyboardPatterns::columnWave(const LightSettings& s, std::vector<uint32_t>& frame, bool fine) {
    const uint8_t b = brightnessAlpha(s.brightness);
    const auto column = [&](int x, uint32_t value) {
        for (int y = 0; y < kRows; ++y)
            if (const int k = kb::keyAt(x, y); k >= 0)
                setLed(frame, k, value);
    };
    // Multicolour: each column takes one rainbow entry, 2 (fine) or 7 (coarse) entries past the
    // previous column, and the whole pattern shifts one entry per step in the set direction.
    if (s.multiColour) {
        phase_ = stepPhase(s.direction, 192, phase_, 1);
        unsigned c = fine ? phase_ : (phase_ + 1u) % 192;
        for (int x = 0; x < kColumns; ++x, c = (c + (fine ? 2 : 7)) % 192)
            column(x, packLed(kRainbow[c], b));
        return;
    }
    // Single colour: brightness comes from kFade192 over a 128-step period (fine) or from
    // kBreath96 over 96 (coarse), 7 places per column. Coarse example: phase 90 gives 91 for
    // column 0 and (91 + 7) % 96 = 2 for column 1.
    const uint8_t period = fine ? 128 : 96;
    phase_ = stepPhase(s.direction, period, phase_, 1);
    unsigned k = fine ? phase_ : (phase_ + 1u) % 96;
    for (int x = 0; x < kColumns; ++x, k = (k + 7) % period)
        column(x, packLed(s.colour, scaled(b, fine ? kb::kFade192[k] : kBreath96[k])));
}

void KeyboardPatterns::snake(const LightSettings& s, std::vector<uint32_t>& frame) {
    const uint8_t b = brightnessAlpha(s.brightness);
    // Each serpentine place sits 5 entries past the previous one, so the colour or brightness
    // crawls along the serpentine order.
    const uint8_t period = s.multiColour ? 192 : 96;
    phase_ = stepPhase(s.direction, period, phase_, 1);
    unsigned c = phase_;
    for (uint8_t k : kb::kSerpentine) {
        if (k >= kb::kEmptyPlace)
            continue;
        setLed(frame, k, s.multiColour ? packLed(kRainbow[c], b) : packLed(s.colour, scaled(b, kBreath96[c])));
        c = (c + 5) % period;
    }
}

void KeyboardPatterns::breathing(const LightSettings& s, std::vector<uint32_t>& frame) {
    const uint8_t b = brightnessAlpha(s.brightness);
    // The phase wraps from 127 to 0 here rather than through stepPhase, so breathing ignores
    // direction.
    phase_ = phase_ >= 127 ? 0 : static_cast<uint8_t>(phase_ + 1);
    const uint8_t alpha = scaled(kBreath128[phase_], b);
    for (int x = 0; x < kColumns; ++x) {
        // 7 * x reaches at most 154, at column 22, which stays inside 0-191.
        const Rgb colour = s.multiColour ? kRainbow[static_cast<size_t>(7 * x)] : s.colour;
        for (int y = 0; y < kRows; ++y)
            if (const int k = kb::keyAt(x, y); k >= 0)
                setLed(frame, k, packLed(colour, alpha));
    }
}

void KeyboardPatterns::staticRings(const LightSettings& s, std::vector<uint32_t>& frame) {
    const uint8_t b = brightnessAlpha(s.brightness);
    // Single colour fills every LED of the frame. Multicolour writes only the LEDs in the twelve
    // rings, from entry 138 for ring 0 down to entry 6 for ring 11.
    if (!s.multiColour) {
        fill(frame, s.colour, b);
        return;
    }
    for (int n = 0; n < kb::kRingCount; ++n)
        for (uint8_t k : kb::ring(n))
            setLed(frame, k, packLed(kRainbow[static_cast<size_t>(138 - 12 * n)], b));
}

void KeyboardPatterns::keyFade(const LightSettings& s, std::vector<uint32_t>& frame) {
    const uint8_t b = brightnessAlpha(s.brightness);
    for (int i = 0; i < kPatternKeys; ++i) {
        const auto k = static_cast<size_t>(i);
        // Rising keys climb 15 per step to 255 and stay there while held. Falling keys drop 5 per
        // step and turn idle at 0, which is the state idle() waits for.
        if (state_[k] == KeyState::rising)
            level_[k] = static_cast<uint8_t>(std::min(255, level_[k] + kRisingStep));
        else if (state_[k] == KeyState::falling)
            level_[k] = static_cast<uint8_t>(std::max(0, level_[k] - kFallingStep));
        if (state_[k] == KeyState::falling && level_[k] == 0)
            state_[k] = KeyState::idle;
        setLed(frame, i, packLed(colourOf(s, colour_[k]), scaled(b, level_[k])));
    }
}

void KeyboardPatterns::raindrops(const LightSettings& s, std::vector<uint32_t>& frame) {
    for (int n = 0; n < kRaindropsPerStep; ++n) {
        // Picks an index from 0 to 111 in the serpentine order. A key hit again restarts at 255
        // with a new colour.
        const uint8_t k = kb::kSerpentine[random() % kRaindropPlaces];
        if (k >= kb::kEmptyPlace)
            continue;
        level_[k] = 255;
        colour_[k] = randomColour();
    }
    // All 126 keys decay by the effect rule (variant 10), so each drop fades over the steps that
    // follow.
    drawLevels(s, frame, 0, kPatternKeys, s.effect, 0);
}

void KeyboardPatterns::rowWave(const LightSettings& s, std::vector<uint32_t>& frame) {
    const uint8_t b = brightnessAlpha(s.brightness);
    phase_ = stepPhase(s.direction, 192, phase_, 1);
    // Rows sit 24 rainbow entries apart, 0 to 120 past the start.
    unsigned c = (phase_ + 1u) % 192;
    for (int y = 0; y < kRows; ++y, c = (c + 24) % 192)
        for (int x = 0; x < kColumns; ++x)
            if (const int k = kb::keyAt(x, y); k >= 0)
                setLed(frame, k, packLed(kRainbow[c], b));
}

void KeyboardPatterns::fountain(const LightSettings& s, std::vector<uint32_t>& frame, bool edges) {
    const auto together = [this](size_t x) {
        uint8_t bits = 0;
        for (const Plane& p : planes_)
            bits |= p[x];
        return bits;
    };
    const auto setAll = [this](size_t x, uint8_t bit) {
        for (Plane& p : planes_)
            p[x] |= bit;
    };
    // Effect 13: whenever column 9, combined over all planes, holds exactly 0x01 or 0x40, that bit
    // is copied into every plane. Marking and spreading happen only on even steps, so this
    // fountain moves at half speed.
    if (!edges) {
        const uint8_t bits = together(9);
        if (bits == 0x01 || bits == 0x40)
            setAll(9, bits);
        if (steps_ % 2 == 0) {
            mark(s.multiColour);
            spread();
        }
        drawLevels(s, frame, 0, kPatternKeys, s.effect, 0);
        return;
    }
    // Effect 16 does the same for the top of column 1 and for bit 6 of column 22, spreads every
    // step, and draws in serpentine order with effect-rule decay.
    if (together(1) == 0x01)
        setAll(1, 0x01);
    if (together(22) == 0x40)
        setAll(22, 0x40);
    mark(s.multiColour);
    spread();
    drawSerpentine(s, frame, s.effect);
}

void KeyboardPatterns::show(const LightSettings& s, std::vector<uint32_t>& frame) {
    const auto light = [&](int k) {
        if (k < 0)
            return;
        level_[static_cast<size_t>(k)] = 255;
        if (s.multiColour)
            colour_[static_cast<size_t>(k)] = randomColour();
    };
    // Stage 0 sweeps columns 1-20, one per step. Stage 1 lights the top and bottom keys of columns
    // 3-18, then waits for LED 72 to go dark. Stage 2 starts a ripple at LED 52, and stage 3
    // spreads it until LED 124 lights or 64 steps pass. The last stage waits for LED 124 to go
    // dark, then starts over. Lit keys fade through drawLevels below.
    switch (showStage_) {
    case 0:
        for (int y = 0; y < kRows; ++y)
            light(showStage0Key(showStep_, y));
        if (++showStep_ >= kShowKeysStage0) {
            showStage_ = 1;
            showStep_ = 0;
        }
        break;
    case 1:
        if (showStep_ < kShowKeysStage1) {
            light(showStage1Key(showStep_, 0));
            light(showStage1Key(showStep_, 1));
            ++showStep_;
        } else if (level_[kShowWatch] == 0) {
            showStage_ = 2;
            showStep_ = 0;
        }
        break;
    case 2:
        pressPlanes(kShowPress);
        showStage_ = 3;
        break;
    case 3:
        mark(s.multiColour);
        spread();
        if (level_[kShowCorner] != 0 || ++showStep_ >= kShowStage3Limit) {
            // The planes are emptied so the spread stops; the lit keys keep decaying during stage
            // 4.
            for (Plane& p : planes_)
                p.fill(0);
            showStage_ = 4;
            showStep_ = 0;
        }
        break;
    default:
        if (level_[kShowCorner] == 0)
            showStage_ = 0;
        break;
    }
    drawLevels(s, frame, 0, kPatternKeys, s.effect, 0);
}

void KeyboardPatterns::pulse(const LightSettings& s, std::vector<uint32_t>& frame, int increment) {
    // Effect 15 counts in the key level, effect 22 in a fade counter of its own.
    std::vector<uint8_t>& counter = increment == 2 ? level_ : fade_;
    const uint8_t b = brightnessAlpha(s.brightness);
    for (uint8_t k : kb::kSerpentine) {
        if (k >= kPatternKeys)
            continue;
        // A counter that reaches 192 wraps to 0 and takes a new random colour. With increment 2,
        // 191 becomes 193 and wraps, so effect 15's keys cycle every 96 steps and effect 22's
        // every 192.
        int next = counter[k] + increment;
        if (next >= 192) {
            next = 0;
            colour_[k] = randomColour();
        }
        counter[k] = static_cast<uint8_t>(next);
        setLed(frame, k, packLed(colourOf(s, colour_[k]), scaled(b, kb::kFade192[counter[k]])));
    }
}

void KeyboardPatterns::rings(const LightSettings& s, std::vector<uint32_t>& frame) {
    const uint8_t b = brightnessAlpha(s.brightness);
    phase_ = stepPhase(s.direction, 192, phase_, 1);
    unsigned c = phase_;
    for (int n = 0; n < kb::kRingCount; ++n) {
        // Ring n takes rainbow entry phase + 7 * (n + 1), modulo 192.
        c = (c + 7) % 192;
        for (uint8_t k : kb::ring(n))
            setLed(frame, k, packLed(kRainbow[c], b));
    }
}

void KeyboardPatterns::trail(const LightSettings& s, std::vector<uint32_t>& frame) {
    const auto light = [this](int place) {
        const uint8_t k = kb::kTrail[static_cast<size_t>(place)];
        // Places holding kEmptyPlace light nothing, so while the cursor walks them the trail only
        // decays.
        if (k < kb::kEmptyPlace)
            level_[k] = 254;
    };
    // Forward: lights the place at cursor_ at level 254 and advances; the step after it passes 169
    // only resets it to 0 and lights nothing. Backward: lights the cursor's place and steps back;
    // the step that finds the cursor at 0 only wraps it to 169.
    if (s.direction) {
        if (cursor_ > kb::kTrailPlaces - 1) {
            cursor_ = 0;
        } else {
            light(cursor_);
            ++cursor_;
        }
    } else if (cursor_ <= 0) {
        // The last place is 169: 170 would be read past the sequence.
        cursor_ = kb::kTrailPlaces - 1;
    } else {
        light(std::min(cursor_, kb::kTrailPlaces - 1));
        --cursor_;
    }
    // Variant 21 selects decayLevel's effect rule.
    drawSerpentine(s, frame, 21);
}

void KeyboardPatterns::lines(const LightSettings& s, std::vector<uint32_t>& frame) {
    const uint8_t b = brightnessAlpha(s.brightness);
    phase_ = stepPhase(s.direction, kLineCount, phase_, 1);
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (const int k = kb::keyAt(x, y); k >= 0 && onLine(phase_, x, y)) {
                level_[static_cast<size_t>(k)] = 255;
                colour_[static_cast<size_t>(k)] = 0;
            }
    // Then all 170 LEDs fade: the level drops 5 per step (255 to 0 in 51 steps) and the colour
    // index rises 3 per step until it stops at 255 (85 steps). In multicolour a line's tint drifts
    // while its brightness stays at b.
    for (int i = 0; i < kb::kLedCount; ++i) {
        const auto k = static_cast<size_t>(i);
        if (level_[k])
            level_[k] = static_cast<uint8_t>(std::max(0, level_[k] - 5));
        if (colour_[k] != 255)
            colour_[k] = static_cast<uint8_t>(std::min(255, colour_[k] + 3));
        setLed(frame, i,
               s.multiColour ? packLed(kRainbow[colour_[k]], b) : packLed(s.colour, scaled(b, level_[k])));
    }
}

// --- Key presses --------------------------------------------------------------------------------

void KeyboardPatterns::press(int led, bool pressed, const LightSettings& s) {
    // LEDs outside 0-169 are ignored, and effects other than 7, 8, 9 and 25 ignore presses.
    if (led < 0 || led >= kb::kLedCount)
        return;
    const auto k = static_cast<size_t>(led);
    switch (s.effect) {
    case 8:
    case 9:
        // For effects 8 and 9 only presses start ripples; releases do nothing.
        if (pressed)
            pressPlanes(led);
        break;
    case 7:
        // A press starts the key rising and a release starts it falling. Both relight it at 255
        // with a new random colour, so a released key fades from full.
        state_[k] = pressed ? KeyState::rising : KeyState::falling;
        level_[k] = 255;
        colour_[k] = randomColour();
        break;
    case 25: splash(led, pressed); break;
    default: break;
    }
}

namespace {

// One splash neighbour: its offset from the pressed key, how much its level rises on a press and
// how much it drops on a release.
struct Neighbour {
    int dx, dy;
    int raise;  // on a press
    int lower;  // on a release
};
// The four direct neighbours rise 150 and drop 15. The six places two rows away or diagonal rise
// 90 and drop 90, and the two places two columns away rise 60 and drop 90.
constexpr Neighbour kSplash[] = {
    {0, -1, 150, 15}, {0, 1, 150, 15}, {-1, 0, 150, 15}, {1, 0, 150, 15},
    {0, -2, 90, 90},  {0, 2, 90, 90},  {-1, -1, 90, 90}, {1, -1, 90, 90},
    {-1, 1, 90, 90},  {1, 1, 90, 90},  {-2, 0, 60, 90},  {2, 0, 60, 90},
};

}  // namespace

void KeyboardPatterns::splash(int led, bool pressed) {
    int x = 0, y = 0;
    if (!kb::placeOf(led, x, y))
        return;
    const auto k = static_cast<size_t>(led);
    // Press: the key goes to 255 and starts rising, and each neighbour with a key rises by its
    // amount, capped at 255. Overlapping splashes add up: a key raised 150 by one press and 90 by
    // another reaches 240.
    if (pressed) {
        held_[k] = true;
        state_[k] = KeyState::rising;
        level_[k] = 255;
        for (const Neighbour& n : kSplash)
            if (const int nk = kb::keyAt(x + n.dx, y + n.dy); nk >= 0) {
                state_[static_cast<size_t>(nk)] = KeyState::rising;
                level_[static_cast<size_t>(nk)] =
                    static_cast<uint8_t>(std::min(255, level_[static_cast<size_t>(nk)] + n.raise));
            }
        return;
    }
    // Cleared before the covered checks, so the released key does not cover its own neighbourhood.
    held_[k] = false;
    // A place another held key covers (the key itself or its neighbourhood) stays lit.
    const auto covered = [&](int px, int py) {
        // Scans every held key in the matrix, so one check can visit 138 places, each with 12
        // neighbours.
        for (int hx = 0; hx < kColumns; ++hx)
            for (int hy = 0; hy < kRows; ++hy) {
                const int hk = kb::keyAt(hx, hy);
                if (hk < 0 || !held_[static_cast<size_t>(hk)])
                    continue;
                if (hx == px && hy == py)
                    return true;
                for (const Neighbour& n : kSplash)
                    if (hx + n.dx == px && hy + n.dy == py)
                        return true;
            }
        return false;
    };
    // Uncovered neighbours start falling and drop by their release amount: a direct neighbour at
    // 150 drops to 135, then loses 5 per keyFade step.
    for (const Neighbour& n : kSplash) {
        const int nk = kb::keyAt(x + n.dx, y + n.dy);
        if (nk < 0 || covered(x + n.dx, y + n.dy))
            continue;
        state_[static_cast<size_t>(nk)] = KeyState::falling;
        level_[static_cast<size_t>(nk)] = static_cast<uint8_t>(std::max(0, level_[static_cast<size_t>(nk)] - n.lower));
    }
    // The key keeps its level and starts falling only when no held key covers it.
    if (!covered(x, y))
        state_[k] = KeyState::falling;
}

// --- Audio --------------------------------------------------------------------------------------

Rgb KeyboardPatterns::audioLitColour(uint8_t index) const {
    // With sevenColorFlags the rainbow entry is used; otherwise the foreground colour is used
    // whatever the index.
    return audio_.sevenColorFlags ? kRainbow[index] : Rgb{audio_.fgColorR, audio_.fgColorG, audio_.fgColorB};
}

void KeyboardPatterns::audioKey(const LightSettings& s, std::vector<uint32_t>& frame, int k, bool lit,
                                Rgb litColour) {
    const uint8_t b = brightnessAlpha(s.brightness);
    const auto i = static_cast<size_t>(k);
    // A lit key is set to 255 and shown at full brightness. An unlit key keeps the lit colour
    // while its decaying level is above 9; below that it shows the background colour at full
    // brightness.
    if (lit) {
        level_[i] = 255;
        setLed(frame, k, packLed(litColour, scaled(b, 255)));
    } else if (level_[i] > 9) {
        setLed(frame, k, packLed(litColour, scaled(b, level_[i])));
    } else {
        setLed(frame, k, packLed(Rgb{audio_.bkColorR, audio_.bkColorG, audio_.bkColorB}, b));
    }
}

void KeyboardPatterns::audio(const LightSettings& s, std::vector<uint32_t>& frame) {
    // Mode 2 turns each pending beat into a ripple from LED 51; the levels are taken too, but not
    // used.
    if (audio_.audioMode == 2) {
        for (int n = bands_->takeBeats(); n > 0; --n)
            pressPlanes(kRippleCentre);
        bands_->take();
        audioRipples(s, frame);
        return;
    }
    const BandArray levels = bands_->take();
    switch (audio_.audioMode) {
    case 0: audioBars(s, frame, levels); break;
    case 1: audioOutward(s, frame, levels); break;
    case 3: audioRings(s, frame, levels); break;
    case 4: audioDrops(s, frame, levels); break;
    case 5: audioBands(s, frame, levels, false); break;
    case 6: audioBands(s, frame, levels, true); break;
    // Unknown audio modes blank the frame.
    default: fill(frame, Rgb{}, 0); break;
    }
}

namespace {

// The level of key k, or -1 when the place holds no LED the levels cover.
int levelAt(const std::vector<uint8_t>& levels, int x, int y, uint8_t below) {
    // Places outside the matrix, and places holding LEDs at or above below, give -1, which fails
    // every threshold test the callers make.
    if (x < 0 || x >= kColumns || y < 0 || y >= kRows)
        return -1;
    const uint8_t k = kb::kMatrix[static_cast<size_t>(x)][static_cast<size_t>(y)];
    return k < below ? levels[k] : -1;
}

}  // namespace

void KeyboardPatterns::audioBars(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& levels) {
    phase_ = stepPhase(s.direction, 192, phase_, 1);
    // Here bandStart_ advances only every 31st step; audioOutward and audioDrops read it to choose
    // their bands.
    if (steps_ % 31 == 0)
        bandStart_ = stepPhase(s.direction, 25, bandStart_, 1);
    for (int x = 0; x < kColumns; ++x) {
        const int64_t h = audioHeight(levels[static_cast<size_t>(x)]);
        // Gives the row from which the bar is lit down to the bottom: h = 200 gives 300 * 6 / 600
        // = 3, lighting rows 3-5. h of -100 or less lights all six rows, and h of 500 or more
        // lights none.
        const int64_t firstLit = (h + 100) * 6 / 600;
        const auto c = static_cast<uint8_t>((phase_ + 10 * x) % 192);
        for (int y = 0; y < kRows; ++y) {
            const int k = kb::keyAt(x, y);
            if (k < 0)
                continue;
            const int above = levelAt(level_, x, y - 1, kb::kFirstNonKey);
            // A key under a key at level 10 or more keeps its level, so a bar empties from its top
            // row down.
            if (!(y > 0 && above >= 10))
                level_[static_cast<size_t>(k)] = kb::decayLevel(level_[static_cast<size_t>(k)], kb::kAudioDecay);
            audioKey(s, frame, k, y >= firstLit, audioLitColour(c));
        }
    }
}

void KeyboardPatterns::audioOutward(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& levels) {
    phase_ = stepPhase(s.direction, 192, phase_, 1);
    bandStart_ = stepPhase(s.direction, 25, bandStart_, 1);
    for (int r = 0; r < kRows; ++r) {
        // For each row, the left half's width comes from band (bandStart_ + 3(r + 1)) modulo the
        // band count and the right half's from band 2r + 1. (h + 100) * 12 / 600 maps a height to
        // 0-12 columns; h = 200 gives 6.
        const size_t a = static_cast<size_t>((bandStart_ + 3 * (r + 1)) % kBandCount);
        const int64_t wA = (audioHeight(levels[a]) + 100) * 12 / 600;
        const int64_t wB = (audioHeight(levels[static_cast<size_t>(2 * r + 1)]) + 100) * 12 / 600;
        unsigned c = phase_;
        for (int x = 0; x < kColumns; ++x) {
            c = (c + 7) % 192;
            const int k = kb::keyAt(x, r);
            if (k < 0)
                continue;
            bool lit = false;
            bool keep = false;
            // Left of column 9, keys light from wA rightward and hold their level while the left
            // neighbour glows. From column 9 on, keys light up to column 21 - wB and hold while
            // the right neighbour glows. With wA = wB = 6 the lit span is columns 6-15.
            if (x <= 8) {
                keep = x >= 1 && levelAt(level_, x - 1, r, kb::kEmptyPlace) >= 10;
                lit = x >= wA;
            } else {
                keep = x <= 20 && levelAt(level_, x + 1, r, kb::kEmptyPlace) >= 10;
                lit = x - 9 <= 12 - wB;
            }
            if (!keep)
                level_[static_cast<size_t>(k)] = kb::decayLevel(level_[static_cast<size_t>(k)], kb::kAudioDecay);
            audioKey(s, frame, k, lit, audioLitColour(static_cast<uint8_t>(c)));
        }
    }
}

void KeyboardPatterns::audioRipples(const LightSettings& s, std::vector<uint32_t>& frame) {
    const uint8_t b = brightnessAlpha(s.brightness);
    mark(s.multiColour);
    spread();
    for (int i = 0; i < kb::kLedCount; ++i) {
        const auto k = static_cast<size_t>(i);
        // Decays by s.effect, which is 29 here and so selects the audio rule. Colour indices
        // advance 9 per step, and all 170 LEDs are drawn, lit from level 10 up.
        level_[k] = kb::decayLevel(level_[k], s.effect);
        colour_[k] = stepPhase(1, 192, colour_[k], 9);
        if (level_[k] >= 10)
            setLed(frame, i, packLed(audioLitColour(colour_[k]), scaled(b, level_[k])));
        else
            setLed(frame, i, packLed(Rgb{audio_.bkColorR, audio_.bkColorG, audio_.bkColorB}, b));
    }
}

void KeyboardPatterns::audioRings(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& levels) {
    const uint8_t b = brightnessAlpha(s.brightness);
    int64_t sum = 0;
    for (int32_t l : levels)
        sum += audioHeight(l);
    const int64_t quiet = (sum / kBandCount) * 20 / 600;  // 0 loud ... 20 silent
    // The colour phase moves quiet entries per step, so the colours stand still at quiet 0.
    phase_ = stepPhase(s.direction, 192, phase_, static_cast<uint8_t>(std::clamp<int64_t>(quiet, 0, 255)));
    unsigned c = phase_;
    for (int n = 0; n < kb::kRingCount; ++n) {
        c = (c + 9) % 192;
        for (uint8_t k : kb::ring(n)) {
            // Rings below 20 - quiet are lit. With twelve rings, quiet 8 or less lights them all
            // and quiet 15 lights rings 0-4; unlit rings decay by the generic rule.
            if (n < 20 - quiet) {
                level_[k] = 255;
                colour_[k] = static_cast<uint8_t>(c);
            } else {
                level_[k] = kb::decayLevel(level_[k], kb::kGenericDecay);
            }
            setLed(frame, k, packLed(kRainbow[colour_[k]], scaled(b, level_[k])));
        }
    }
}

void KeyboardPatterns::audioDrops(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& levels) {
    const uint8_t b = brightnessAlpha(s.brightness);
    int band = bandStart_;
    for (int x = 0; x < kColumns; ++x) {
        band = (band + 1) % kBandCount;
        const int64_t level = levels[static_cast<size_t>(band)];
        // The lowest row a new drop may start on: a level of kBandFullScale gives (0 + 100) * 6 /
        // 600 = 1, half of it gives 400 * 6 / 600 = 4, and 0 gives 7, which no row reaches.
        const int64_t limit = (600 - level * 600 / kBandFullScale + 100) * 6 / 600;
        const uint8_t bottom = kb::kMatrix[static_cast<size_t>(x)][kRows - 1];
        if (bottom >= kb::kFirstNonKey)
            continue;
        // The column's flag blocks a new drop until the bottom key falls below level 10. prepare
        // sets every flag, and the first check clears it while the keys are dark.
        bool& drop = drops_[static_cast<size_t>(x)];
        for (int y = 0; y < kRows; ++y) {
            if (drop && level_[bottom] < 10)
                drop = false;
            const int k = kb::keyAt(x, y);
            if (k < 0)
                continue;
            const auto i = static_cast<size_t>(k);
            // A key under a key at level 5 or more keeps its level.
            if (!(y >= 1 && levelAt(level_, x, y - 1, kb::kEmptyPlace) >= 5))
                level_[i] = kb::decayLevel(level_[i], kb::kAudioDecay);
            if (level_[i] >= 10)
                setLed(frame, k, packLed(audioLitColour(colour_[i]), scaled(b, level_[i])));
            else
                setLed(frame, k, packLed(Rgb{audio_.bkColorR, audio_.bkColorG, audio_.bkColorB}, b));
            // The drop is placed after this key is drawn, so it first shows on the next step, and
            // only the first row at or past limit gets it.
            if (y >= limit && !drop) {
                level_[i] = 255;
                drop = true;
            }
        }
    }
}

void KeyboardPatterns::audioBands(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& levels,
                                  bool twoSided) {
    // Bands are summed in consecutive groups, one per row, and each sum is divided by 3 whatever
    // the group size. One-sided mode reads 24 bands and two-sided mode reads 21.
    static constexpr int kOneSidedGroups[kRows] = {2, 3, 3, 4, 5, 7};
    static constexpr int kTwoSidedGroups[kRows] = {2, 2, 3, 4, 5, 5};
    const int* groups = twoSided ? kTwoSidedGroups : kOneSidedGroups;
    std::array<int64_t, kRows> band{};
    for (int g = 0, first = 0; g < kRows; first += groups[g], ++g) {
        int64_t sum = 0;
        for (int i = first; i < first + groups[g]; ++i)
            sum += levels[static_cast<size_t>(i)];
        band[static_cast<size_t>(g)] = sum / 3;
    }
    phase_ = stepPhase(s.direction, 192, phase_, 1);
    for (int r = 0; r < kRows; ++r) {
        // One-sided rows take the groups from the bottom up (row 5 gets group 0); two-sided rows
        // take them in order.
        const int64_t h = audioHeight(band[static_cast<size_t>(twoSided ? r : kRows - 1 - r)]);
        unsigned c = phase_;
        for (int x = 0; x < kColumns; ++x) {
            const int k = kb::keyAt(x, r);
            // One-sided colour advances 3 per column, including places with no key.
            if (!twoSided)
                c = (c + 3) % 192;
            if (k < 0)
                continue;
            bool lit = false;
            bool keep = false;
            if (!twoSided) {
                keep = x <= 20 && levelAt(level_, x + 1, r, kb::kFirstNonKey) >= 10;
                // Lights from the left up to 23 - (23h + 2300) / 600: h = 0 reaches column 20, h =
                // -100 the whole row, and h = 500 only column 0.
                lit = x <= 23 - (h * 23 + 2300) / 600;
            } else {
                // w = 23h / 600. Odd rows light from the left up to 23 - w and hold on a glowing
                // right neighbour; even rows light from w rightward and hold on a glowing left
                // neighbour. h = 300 gives w = 11, so odd rows light 0-12 and even rows 11-22.
                const int64_t w = h * 23 / 600;
                if (r % 2) {
                    keep = x <= 20 && levelAt(level_, x + 1, r, kb::kFirstNonKey) >= 10;
                    lit = x <= 23 - w;
                } else {
                    keep = x >= 2 && levelAt(level_, x - 1, r, kb::kFirstNonKey) >= 10;
                    lit = x >= w;
                }
            }
            if (!keep)
                level_[static_cast<size_t>(k)] = kb::decayLevel(level_[static_cast<size_t>(k)], kb::kAudioDecay);
            // In two-sided rainbow mode the colour advances only on lit or glowing keys, so the
            // gradient runs across the lit span alone.
            if (twoSided && audio_.sevenColorFlags && (lit || level_[static_cast<size_t>(k)] > 9))
                c = (c + 2) % 192;
            audioKey(s, frame, k, lit, audioLitColour(static_cast<uint8_t>(c)));
        }
    }
}

}  // namespace vizor
