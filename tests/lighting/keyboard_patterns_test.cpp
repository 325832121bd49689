// Golden frames of the keyboard's generators: patterns, audio visualisations and key presses,
// each run from a fresh start for a number of steps with a fixed random source.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "lighting/keyboard_geometry.h"
#include "lighting/keyboard_patterns.h"
#include "lighting/light_engine.h"

using namespace vizor;

namespace {

struct Press {
    int beforeStep;  // applied before this step (1-based)
    int led;
    bool pressed;
};

struct Expect {
    int led;
    Rgb colour;
    uint8_t alpha;
};

struct Golden {
    const char* name;
    int effect;
    uint8_t multiColour;
    uint8_t direction;
    int steps;
    uint32_t seed;  // 0: the source always gives 0
    std::vector<Expect> expect;
    std::vector<Press> presses = {};
    uint8_t zzcc = 0;
    AudioLightInfo audio = {};
    std::function<BandArray(int step)> levels = {};
};

constexpr Rgb kRed{200, 10, 20};
constexpr Rgb kFg{255, 255, 0};
constexpr Rgb kBg{0, 0, 64};
constexpr AudioLightInfo kAudioBars{0, 0, 0, 64, 255, 255, 0, 0, 1};

AudioLightInfo audioMode(uint8_t mode) {
    AudioLightInfo a = kAudioBars;
    a.audioMode = mode;
    return a;
}

std::function<BandArray(int)> allBands(int32_t level) {
    return [level](int) {
        BandArray b;
        b.fill(level);
        return b;
    };
}

std::unique_ptr<KeyboardPatterns> make(const Golden& g) {
    RandomSource random;
    if (g.seed)
        random = [engine = std::minstd_rand(g.seed)]() mutable { return static_cast<uint32_t>(engine()); };
    else
        random = [] { return 0u; };
    return std::make_unique<KeyboardPatterns>(170, random);
}

std::vector<uint32_t> run(const Golden& g, KeyboardPatterns& pattern) {
    KeyboardPatterns* p = &pattern;
    LightSettings s;
    s.effect = static_cast<uint8_t>(g.effect);
    s.brightness = 4;
    s.multiColour = g.multiColour;
    s.direction = g.direction;
    s.colour = kRed;
    p->setZzccMode(g.zzcc);
    p->setAudio(g.audio);
    p->prepare(s);
    std::vector<uint32_t> frame(170, 0);
    for (int step = 1; step <= g.steps; ++step) {
        for (const Press& press : g.presses)
            if (press.beforeStep == step)
                p->press(press.led, press.pressed, s);
        if (g.levels)
            p->bands().put(g.levels(step), g.audio.audioMode == 2);
        p->step(s, frame);
    }
    return frame;
}

// The first `count` bands at `level`, the others silent.
std::function<BandArray(int)> firstBands(int32_t level, int count) {
    return [level, count](int) {
        BandArray b{};
        std::fill(b.begin(), b.begin() + count, level);
        return b;
    };
}

}  // namespace

TEST(KeyboardPatterns, GoldenFrames) {
    const uint8_t full = 255;
    const uint8_t lit = 254;  // level 255 scaled: 255 x 255 >> 8
    const Golden table[] = {
        // Static: rings from the centre outwards.
        {"static rings", 6, 1, 1, 1, 0,
         {{51, kRainbow[138], full}, {30, kRainbow[126], full}, {8, kRainbow[114], full}, {118, kRainbow[6], full},
          {41, kRainbow[6], full}}},
        {"static single colour", 6, 0, 1, 1, 0, {{0, kRed, full}, {169, kRed, full}}},
        {"sub-mode 2", 17, 0, 1, 1, 0, {{0, kRainbow[70], full}, {169, kRainbow[70], full}}, {}, 2},
        {"sub-mode 0", 17, 0, 1, 1, 0, {{5, kRainbow[174], full}}, {}, 0},
        // Column wave: column 0 from c = phase + 1, 7 further per column.
        {"column wave", 1, 1, 1, 1, 0, {{120, kRainbow[2], full}, {21, kRainbow[9], full}, {0, kRainbow[16], full}}},
        {"keyboard breathing top", 5, 0, 1, 64, 0, {{0, kRed, 254}, {124, kRed, 254}}},
        {"keyboard breathing start", 5, 0, 1, 1, 0, {{0, kRed, 0}}},
        {"row wave", 12, 1, 1, 1, 0, {{0, kRainbow[2], full}, {21, kRainbow[26], full}, {105, kRainbow[122], full}}},
        // Trail forwards: place 0 lit (254, one decay step: 214) at step 1, again after place 169.
        {"trail first place", 21, 0, 1, 1, 0, {{0, kRed, 213}, {1, kRed, 0}}},
        {"trail wraps to place 0", 21, 0, 1, 172, 0, {{0, kRed, 213}}},
        // Backwards the cursor restarts at place 169 (never 170) and walks down to place 109.
        {"trail backwards", 21, 0, 0, 62, 0, {{105, kRed, 213}}},
        // Custom colours default to black with alpha B; external colour is black until set.
        {"external colour unset", 30, 0, 1, 1, 0, {{7, Rgb{}, full}}},
        // Key presses.
        {"key fade press", 7, 0, 1, 1, 0, {{51, kRed, lit}, {52, kRed, 0}}, {{1, 51, true}}},
        {"key fade release", 7, 0, 1, 2, 0, {{51, kRed, 249}}, {{1, 51, true}, {2, 51, false}}},
        {"ripple press", 8, 0, 1, 1, 0, {{51, kRed, 214}, {50, kRed, 0}}, {{1, 51, true}}},
        {"ripple press off the matrix", 8, 0, 1, 1, 0, {{51, kRed, 0}}, {{1, 140, true}}},
        {"sideways ripple press", 9, 0, 1, 1, 0, {{51, kRed, 214}}, {{1, 51, true}}},
        // Splash: direct neighbours +150, two away and diagonals +90, two columns away +60;
        // every raised key rises by 15 in the step.
        {"splash press", 25, 0, 1, 1, 0,
         {{51, kRed, lit}, {30, kRed, 164}, {72, kRed, 164}, {7, kRed, 104}, {29, kRed, 104}, {49, kRed, 74},
          {48, kRed, 0}},
         {{1, 51, true}}},
        {"splash release", 25, 0, 1, 2, 0, {{51, kRed, 249}, {30, kRed, 144}, {7, kRed, 9}},
         {{1, 51, true}, {2, 51, false}}},
        {"splash held neighbour", 25, 0, 1, 2, 0, {{50, kRed, lit}}, {{1, 51, true}, {1, 50, true}, {2, 51, false}}},
        {"splash at the edge", 25, 0, 1, 1, 0, {{120, kRed, lit}, {121, kRed, 164}, {21, kRed, 164}},
         {{1, 120, true}}},
        {"splash off the matrix", 25, 0, 1, 1, 0, {{51, kRed, 0}}, {{1, 150, true}}},
        // Raindrops with a source that always picks place 0 (LED 15) and colour 0.
        {"raindrops", 10, 1, 1, 1, 0, {{15, kRainbow[0], 214}, {14, kRainbow[111], 0}}},
        // Audio, vertical bars: L = 0 lights nothing, 2000 rows 1-5, 1000 rows 4 and 5.
        {"bars silent", 29, 0, 1, 1, 0, {{22, kBg, full}, {106, kBg, full}}, {}, 0, kAudioBars, allBands(0)},
        {"bars full", 29, 0, 1, 1, 0, {{0, kBg, full}, {22, kFg, lit}, {106, kFg, lit}}, {}, 0, kAudioBars,
         allBands(2000)},
        {"bars half", 29, 0, 1, 1, 0, {{43, kBg, full}, {102, kFg, lit}, {106, kFg, lit}}, {}, 0, kAudioBars,
         allBands(1000)},
        // Horizontal bands: a band value of 2000 (levels 0 and 1 at 3000: their sum / 3) lights
        // columns 0-20 of the bottom row; a band past twice full scale counts as height 500.
        {"bands full", 29, 0, 1, 1, 0, {{124, kFg, lit}, {104, kFg, lit}, {117, kBg, full}, {0, kBg, full}}, {}, 0,
         audioMode(5), firstBands(3000, 2)},
        {"bands past full scale", 29, 0, 1, 1, 0, {{120, kFg, lit}, {21, kBg, full}, {105, kFg, lit}}, {}, 0, audioMode(5),
         allBands(2000)},
        {"bands silent", 29, 0, 1, 1, 0, {{120, kBg, full}}, {}, 0, audioMode(5), allBands(0)},
        // Outward bars: 2000 lights columns 2-8 and 9-19 of every row.
        {"outward full", 29, 0, 1, 1, 0,
         {{21, kBg, full}, {22, kFg, lit}, {28, kFg, lit}, {29, kFg, lit}, {38, kFg, lit}, {39, kBg, full}}, {}, 0,
         audioMode(1), allBands(2000)},
        {"outward silent", 29, 0, 1, 1, 0, {{22, kBg, full}, {29, kBg, full}}, {}, 0, audioMode(1), allBands(0)},
        // Two-sided bands in silence still light column 0 of rows 1, 3 and 5.
        {"two-sided silent", 29, 0, 1, 1, 0,
         {{120, kFg, lit}, {122, kFg, lit}, {124, kFg, lit}, {121, kBg, full}, {22, kBg, full}}, {}, 0,
         audioMode(6), allBands(0)},
        // Rings: loud lights all twelve rings; silence none.
        {"rings full", 29, 0, 1, 2, 0, {{51, kRainbow[9], lit}, {118, kRainbow[108], lit}}, {}, 0, audioMode(3),
         allBands(2000)},
        {"rings silent", 29, 0, 1, 1, 0, {{51, kRainbow[180], 0}}, {}, 0, audioMode(3), allBands(0)},
    };
    for (const Golden& g : table) {
        SCOPED_TRACE(g.name);
        const auto p = make(g);
        const std::vector<uint32_t> frame = run(g, *p);
        for (const Expect& e : g.expect) {
            SCOPED_TRACE(e.led);
            EXPECT_EQ(ledColour(frame[static_cast<size_t>(e.led)]), e.colour);
            EXPECT_EQ(ledAlpha(frame[static_cast<size_t>(e.led)]), e.alpha);
        }
    }
}

TEST(KeyboardPatterns, RingsStandStillWhenLoud) {
    Golden g{"rings", 29, 0, 1, 3, 0, {}, {}, 0, audioMode(3), allBands(2000)};
    const auto p = make(g);
    run(g, *p);
    EXPECT_EQ(p->phase(), 0);
}

TEST(KeyboardPatterns, RipplesSpreadOneColumnPerStepFromTheBeat) {
    // Every input at full scale adds 25 to the beat counter: the third fills it (71).
    Golden g{"ripples", 29, 0, 1, 3, 0, {}, {}, 0, audioMode(2), allBands(2000)};
    const auto p = make(g);
    const std::vector<uint32_t> frame = run(g, *p);
    EXPECT_EQ(ledColour(frame[51]), kFg);
    EXPECT_GT(ledAlpha(frame[51]), 200);
    // One step later the planes have moved one column each way.
    LightSettings s;
    s.effect = 29;
    s.brightness = 4;
    std::vector<uint32_t> next = frame;
    p->step(s, next);
    EXPECT_EQ(ledColour(next[50]), kFg);  // column 9 (A and D run towards lower columns)
    EXPECT_EQ(ledColour(next[52]), kFg);  // column 11
}

TEST(KeyboardPatterns, DecayRules) {
    struct Case {
        int variant;
        uint8_t level, expected;
    };
    for (const Case& c : {Case{29, 20, 15}, Case{29, 150, 105}, Case{29, 1, 0}, Case{29, 0, 0}, Case{0, 40, 25},
                          Case{21, 40, 30}, Case{0, 130, 90}, Case{8, 17, 9}}) {
        SCOPED_TRACE(std::to_string(c.variant) + "/" + std::to_string(c.level));
        EXPECT_EQ(kb::decayLevel(c.level, c.variant), c.expected);
    }
}

TEST(KeyboardPatterns, GeometryTables) {
    int x = -1, y = -1;
    ASSERT_TRUE(kb::placeOf(51, x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(kb::placeOf(126, x, y));
    EXPECT_EQ(kb::keyAt(-1, 0), -1);
    EXPECT_EQ(kb::keyAt(5, 5), -1);  // 126: no key
    EXPECT_EQ(kb::kSerpentine[106], 77);
    EXPECT_EQ(kb::kSerpentine[107], kb::kEmptyPlace);
    EXPECT_EQ(kb::kTrail[109], 105);
    EXPECT_EQ(kb::kTrail[110], kb::kEmptyPlace);
    EXPECT_EQ(kb::kFade192[87], 1);
    EXPECT_EQ(kb::kFade192[88], 0);
    size_t ringLeds = 0;
    for (int n = 0; n < kb::kRingCount; ++n)
        ringLeds += kb::ring(n).size();
    EXPECT_EQ(ringLeds, 107u);
}

TEST(KeyboardPatterns, EnginePicksTheKeyboardsGeneratorsAndSpeedRows) {
    // Effect 4 is the common spectrum cycle on the keyboard's row; effect 28 is dark.
    for (int effect : {4, 28, 6}) {
        SCOPED_TRACE(effect);
        LightEngine engine(EngineKind::keyboard, 170);
        LightSettings s;
        s.effect = static_cast<uint8_t>(effect);
        s.brightness = 4;
        s.multiColour = 1;
        s.direction = 1;
        engine.setSettings(s);
        engine.step();
        const uint32_t e = engine.frame()[51];
        if (effect == 28)
            EXPECT_EQ(e, 0u);
        else if (effect == 4)
            EXPECT_EQ(ledColour(e), kRainbow[1]);
        else
            EXPECT_EQ(ledColour(e), kRainbow[138]);
    }
}

TEST(KeyboardPatterns, EveryEffectRunsLongWithPressesEverywhere) {
    // Under the sanitizers this walks every table and plane edge: presses on every LED, with
    // and without keys, in both directions.
    for (int effect = 0; effect <= 31; ++effect)
        for (uint8_t multi : {uint8_t{0}, uint8_t{1}})
            for (uint8_t direction : {uint8_t{0}, uint8_t{1}}) {
                SCOPED_TRACE(std::to_string(effect) + "/" + std::to_string(multi) + "/" + std::to_string(direction));
                KeyboardPatterns p(170, [engine = std::minstd_rand(7)]() mutable { return static_cast<uint32_t>(engine()); });
                LightSettings s;
                s.effect = static_cast<uint8_t>(effect);
                s.brightness = 4;
                s.multiColour = multi;
                s.direction = direction;
                p.setAudio(audioMode(static_cast<uint8_t>(effect % 7)));
                p.prepare(s);
                std::vector<uint32_t> frame(170, 0);
                for (int step = 0; step < 400; ++step) {
                    p.press(step % 172 - 1, step % 3 != 2, s);
                    BandArray levels;
                    levels.fill(static_cast<int32_t>(step * 37 % 5000));
                    p.bands().put(levels, step % 2 == 0);
                    p.step(s, frame);
                }
                EXPECT_EQ(frame.size(), 170u);
            }
}
