// Golden frames of the light engines at set engine times.
#include <gtest/gtest.h>

#include "lighting/light_engine.h"
#include "lighting/light_tables.h"

namespace vizor {
namespace {

// Arguments follow LightSettings' field order, and the default colour {200, 100, 50} is the one
// the golden static frames expect.
LightSettings settings(int effect, int brightness, int speed, int direction = 1, int multi = 0,
                       Rgb colour = {200, 100, 50}) {
    return LightSettings{static_cast<uint8_t>(effect), static_cast<uint8_t>(brightness), static_cast<uint8_t>(speed),
                         static_cast<uint8_t>(direction), static_cast<uint8_t>(multi), colour};
}

// Compares whole packed entries, so a dark LED that still carries a colour counts as non-zero; an
// empty frame passes.
bool allZero(const std::vector<uint32_t>& frame) {
    return std::all_of(frame.begin(), frame.end(), [](uint32_t e) { return e == 0; });
}

TEST(StepPhase, WrapsBothWays) {
    // With first argument 1 the phase rises and wraps from 191 to 0 at length 192. With 0 it
    // falls: 0 - 1 wraps to 127 at length 128, and 0 - 16 wraps to 176 at length 192.
    EXPECT_EQ(stepPhase(1, 192, 191, 1), 0);
    EXPECT_EQ(stepPhase(0, 128, 0, 1), 127);
    EXPECT_EQ(stepPhase(1, 128, 5, 1), 6);
    EXPECT_EQ(stepPhase(0, 192, 0, 16), 176);
}

TEST(LightTables, CurvesAndRainbow) {
    EXPECT_EQ(kBreath96.front(), 22);
    EXPECT_EQ(kBreath96[2], 27);
    EXPECT_EQ(kBreath96.back(), 22);
    EXPECT_EQ(kBreath128[63], 255);
    EXPECT_EQ(kBreath128[64], 255);
    // Indices from 192 repeat the start of the table, so 192 equals 0 and 255 equals 63.
    EXPECT_EQ(kRainbow[0], (Rgb{255, 1, 0}));
    EXPECT_EQ(kRainbow[63], (Rgb{0, 255, 0}));
    EXPECT_EQ(kRainbow[192], kRainbow[0]);
    EXPECT_EQ(kRainbow[255], kRainbow[63]);
    EXPECT_EQ(brightnessAlpha(9), 255);  // a stored level out of range is clamped
    EXPECT_EQ(speedThreshold(kSpeedRowCommon, 200), 1);
}

TEST(LightEngineGolden, StaticBrightnessThreeIsAlpha195) {
    for (EngineKind kind : {EngineKind::mouse, EngineKind::pad}) {
        LightEngine e(kind, 15);
        e.setSettings(settings(3, 3, 0));
        // Brightness 3 gives alpha 195 on every LED. After this first changed step the engine is
        // idle and step returns false.
        EXPECT_TRUE(e.step());
        for (uint32_t entry : e.frame())
            EXPECT_EQ(entry, packLed({200, 100, 50}, 195));
        EXPECT_TRUE(e.idle());
        EXPECT_FALSE(e.step());
    }
}

TEST(LightEngineGolden, BrightnessZeroIsDarkForEveryEffect) {
    for (EngineKind kind : {EngineKind::mouse, EngineKind::pad})
        for (int effect = 0; effect <= 10; ++effect) {
            LightEngine e(kind, 15);
            // Effects 0-10 at brightness 0, with multi-colour on and a trigger for the reactive
            // effect; every LED's alpha must stay 0 for 50 steps.
            e.setSettings(settings(effect, 0, 4, 1, 1));
            e.trigger();
            for (int i = 0; i < 50; ++i) {
                e.step();
                for (uint32_t entry : e.frame())
                    ASSERT_EQ(ledAlpha(entry), 0) << "effect " << effect;
            }
        }
}

TEST(LightEngineGolden, MouseTenAndPadEightAreAllZero) {
    // Mouse effect 10 and pad effect 8 are off: every entry stays 0 and both engines end idle.
    LightEngine mouse(EngineKind::mouse, 15);
    mouse.setSettings(settings(10, 4, 4));
    LightEngine pad(EngineKind::pad, 15);
    pad.setSettings(settings(8, 4, 4));
    for (int i = 0; i < 20; ++i) {
        mouse.step();
        pad.step();
        EXPECT_TRUE(allZero(mouse.frame()));
        EXPECT_TRUE(allZero(pad.frame()));
    }
    EXPECT_TRUE(mouse.idle());
    EXPECT_TRUE(pad.idle());
}

// Engine times at which the blink's on state flips.
std::vector<int64_t> blinkToggles(EngineKind kind, int speed, int64_t until) {
    LightEngine e(kind, 15);
    e.setSettings(settings(4, 4, speed));
    std::vector<int64_t> toggles;
    bool on = false;
    // Samples the first LED after each step and records the time from before that step whenever
    // its on state changes. The state starts off, so a blink lit at the first step records time 0.
    while (e.time() <= until) {
        const int64_t t = e.time();
        e.step();
        const bool nowOn = ledAlpha(e.frame()[0]) != 0;
        if (nowOn != on)
            toggles.push_back(t);
        on = nowOn;
    }
    return toggles;
}

TEST(LightEngineGolden, BlinkTogglesByTimeNotByTicks) {
    struct {
        EngineKind kind;
        int speed;
        int64_t half;
        int64_t gate;  // how often the speed gate lets the generator run
    } cases[] = {{EngineKind::mouse, 4, 200, 16},
                 {EngineKind::mouse, 0, 1600, 8 * 16},
                 {EngineKind::pad, 4, 200, 10},
                 {EngineKind::pad, 0, 1600, 8 * 10}};
    for (const auto& c : cases) {
        const auto toggles = blinkToggles(c.kind, c.speed, c.half * 10);
        ASSERT_GE(toggles.size(), 10u);
        EXPECT_EQ(toggles[0], 0);
        for (size_t k = 1; k < toggles.size(); ++k) {
            // Toggle k must fall in [k * half, k * half + gate), because the generator only runs
            // on speed-gate ticks; the mouse at speed 4 must flip for the third time between 600
            // and 615.
            EXPECT_GE(toggles[k], static_cast<int64_t>(k) * c.half) << k;
            EXPECT_LT(toggles[k], static_cast<int64_t>(k) * c.half + c.gate) << k;
        }
    }
}

TEST(LightEngineGolden, BreathingDownwardsWrapsAndAdvancesTheColour) {
    LightEngine e(EngineKind::mouse, 15);
    // Direction 0 walks the breathing phase down from 127, and multi-colour moves the colour on
    // when the phase reaches 0.
    e.setSettings(settings(2, 4, 4, /*direction*/ 0, /*multi*/ 1));
    std::vector<int> phases;
    for (int i = 0; i < 130; ++i) {
        e.step();
        phases.push_back(e.phase());
        // At brightness 4 the alpha is the curve value scaled by 255, e.g. 255 * 255 >> 8 = 254 at
        // phase 63.
        EXPECT_EQ(ledAlpha(e.frame()[3]), (kBreath128[e.phase()] * 255) >> 8);
    }
    EXPECT_EQ(phases[0], 127);
    EXPECT_EQ(phases[125], 2);
    EXPECT_EQ(phases[126], 1);
    EXPECT_EQ(phases[127], 0);
    EXPECT_EQ(phases[128], 127);
    EXPECT_EQ(phases[129], 126);
    EXPECT_EQ(e.colourIndex(), 16);  // advanced when the phase reached 0
    EXPECT_EQ(ledColour(e.frame()[0]), kRainbow[16]);
}

TEST(LightEngineGolden, SpeedGateSetsTheStepPeriod) {
    LightEngine e(EngineKind::mouse, 15);
    e.setSettings(settings(1, 4, 0));  // spectrum at speed 0: a step every 8 ticks
    int changes = 0;
    // Over 81 ticks with a step every 8, the generator runs at ticks 0, 8, ..., 80, giving 11
    // changed frames and phase 11.
    for (int i = 0; i < 8 * 10 + 1; ++i)
        changes += e.step() ? 1 : 0;
    EXPECT_EQ(changes, 11);
    EXPECT_EQ(e.phase(), 11);
}

TEST(LightEngineGolden, MouseWaveRowsShareColours) {
    LightEngine e(EngineKind::mouse, 15);
    e.setSettings(settings(0, 4, 4, 1, 1));
    e.step();
    const auto& f = e.frame();
    // LEDs 0 and 13 share a colour, as do 6, 7 and 14. Neighbouring columns are 7 rainbow entries
    // apart: 2, then 9.
    EXPECT_EQ(f[0], f[13]);
    EXPECT_EQ(f[6], f[14]);
    EXPECT_EQ(f[6], f[7]);
    EXPECT_EQ(ledColour(f[0]), kRainbow[2]);  // phase 1, c = 2
    EXPECT_EQ(ledColour(f[1]), kRainbow[9]);
}

TEST(LightEngineGolden, ReactiveLightsOnTriggerAndFallsIdle) {
    LightEngine e(EngineKind::mouse, 15);
    e.setSettings(settings(6, 4, 4));
    e.step();
    // Before any trigger the frame may hold colours, but every alpha is 0.
    EXPECT_TRUE(allZero(e.frame()) || std::all_of(e.frame().begin(), e.frame().end(),
                                                  [](uint32_t x) { return ledAlpha(x) == 0; }));
    EXPECT_TRUE(e.idle());
    e.trigger();
    EXPECT_FALSE(e.idle());
    e.step();
    // The trigger lights at 255 * 255 >> 8 = 254; twenty steps bring it back to 0 and the engine
    // back to idle.
    EXPECT_EQ(ledAlpha(e.frame()[0]), 255 * 255 >> 8);
    for (int i = 0; i < 20; ++i)
        e.step();
    EXPECT_EQ(ledAlpha(e.frame()[0]), 0);
    EXPECT_TRUE(e.idle());

    LightEngine other(EngineKind::mouse, 15);
    other.setSettings(settings(3, 4, 4));
    other.trigger();  // not the reactive effect: nothing
    other.step();
    EXPECT_TRUE(other.idle());
}

TEST(LightEngineGolden, PadZoneOverlaysOverwriteTheirLed) {
    LightEngine e(EngineKind::pad, 15);
    e.setSettings(settings(3, 4, 0));
    LightListEntry zone;
    zone.mode = 1;
    zone.brightness = 2;
    zone.red = 9;
    zone.present = 1;
    LightListEntry offZone = zone;
    offZone.mode = 4;
    // Zone entries map to LEDs by position. Entry 0 is a default entry and leaves LED 0 on the
    // static base colour, entry 1 (mode 1) overwrites LED 1 with its own red at brightness 2, and
    // entry 2 (mode 4) blanks LED 2.
    e.setZones({LightListEntry{}, zone, offZone});
    e.step();
    EXPECT_EQ(e.frame()[0], packLed({200, 100, 50}, 255));
    EXPECT_EQ(e.frame()[1], packLed({9, 0, 0}, 135));
    EXPECT_EQ(e.frame()[2], 0u);
    EXPECT_TRUE(e.idle());
    LightListEntry breathing = zone;
    breathing.mode = 0;
    // A mode 0 zone keeps the engine from going idle.
    e.setZones({breathing});
    e.step();
    EXPECT_FALSE(e.idle());
}

TEST(LightEngineGolden, LightListPlaysEntriesInTurn) {
    LightEngine e(EngineKind::mouse, 15);
    e.setSettings(settings(9, 4, 4));
    e.step();
    EXPECT_TRUE(allZero(e.frame()));  // an empty list is off
    EXPECT_TRUE(e.idle());
    LightEffectStep red{3, 4, 4, 0, 0, 255, 0, 0, 100, 0};
    LightEffectStep blue{3, 4, 4, 0, 0, 0, 0, 255, 100, 0};
    // Two static entries, red then blue: red shows at once, blue by engine time 150, and the
    // engine is not idle while the list plays.
    e.setEffectList({red, blue});
    e.step();
    EXPECT_EQ(ledColour(e.frame()[0]), (Rgb{255, 0, 0}));
    while (e.time() < 150)
        e.step();
    EXPECT_EQ(ledColour(e.frame()[0]), (Rgb{0, 0, 255}));
    EXPECT_FALSE(e.idle());
}

}  // namespace
}  // namespace vizor
