// The synchronised engine: one colour for every follower, golden values at set step counts.
#include <gtest/gtest.h>

#include "lighting/sync_light_engine.h"

namespace vizor {
namespace {

// Every case that keeps the configured colour expects exactly these channels back inside the
// packed value, so changing this constant changes every such expected value together.
constexpr Rgb kColour{200, 100, 50};

// Builds settings in field order: a leading 0, then brightness, speed, direction, multicolour flag
// and kColour. Defaults give direction 1 with multicolour off, so most cases only name brightness
// and speed.
LightSettings parameters(int brightness, int speed, int direction = 1, int multi = 0) {
    return LightSettings{0, static_cast<uint8_t>(brightness), static_cast<uint8_t>(speed),
                         static_cast<uint8_t>(direction), static_cast<uint8_t>(multi), kColour};
}

// Gives a fresh engine for each case, so no state carries over between cases. The engine shows
// nothing until its first step, so `steps` counts from 1; a case with 1 step reads the first
// frame.
SyncLightEngine runSteps(SharedEffect effect, const LightSettings& p, int steps) {
    SyncLightEngine engine;
    engine.setSettings(effect, p);
    for (int i = 0; i < steps; ++i)
        engine.step();
    return engine;
}

struct ValueCase {
    const char* name;
    SharedEffect effect;
    LightSettings parameters;
    int steps;
    uint32_t value;
};

// Spectrum advances one rainbow index per step at speed 4: 10 steps give index 10, and 192 steps
// wrap to index 0. At speed 0, 9 steps land on index 2, so the first step already counts as an
// advance and the next comes 8 steps later. Each blink pair (13/14, 104/105) brackets the step
// where the LED first goes dark.
TEST(SyncLightEngine, GoldenValues) {
    const ValueCase cases[] = {
        {"static, brightness 3", SharedEffect::staticColour, parameters(3, 0), 1, packLed(kColour, 195)},
        {"off", SharedEffect::off, parameters(4, 4), 1, 0},
        {"breathing at the top of a breath", SharedEffect::breathing, parameters(4, 4), 64, packLed(kColour, 254)},
        {"breathing at its first step", SharedEffect::breathing, parameters(4, 4), 1, packLed(kColour, 0)},
        {"breathing downwards reaches the top too", SharedEffect::breathing, parameters(4, 4, 0), 64,
         packLed(kColour, 254)},
        {"multicolour breathing takes the rainbow", SharedEffect::breathing, parameters(4, 4, 1, 1), 64,
         packLed(kRainbow[16], 254)},
        {"spectrum steps the rainbow", SharedEffect::spectrum, parameters(2, 4), 10, packLed(kRainbow[10], 135)},
        {"spectrum wraps after 192", SharedEffect::spectrum, parameters(2, 4), 192, packLed(kRainbow[0], 135)},
        {"spectrum at speed 0 steps every 8 ticks", SharedEffect::spectrum, parameters(2, 0), 9,
         packLed(kRainbow[2], 135)},
        {"blink on at once", SharedEffect::blink, parameters(4, 4), 1, packLed(kColour, 255)},
        {"blink at speed 4 still on before 200 ms", SharedEffect::blink, parameters(4, 4), 13, packLed(kColour, 255)},
        {"blink at speed 4 off from 200 ms", SharedEffect::blink, parameters(4, 4), 14, 0},
        {"blink at speed 0 still on before 1600 ms", SharedEffect::blink, parameters(4, 0), 104,
         packLed(kColour, 255)},
        {"blink at speed 0 off from 1600 ms", SharedEffect::blink, parameters(4, 0), 105, 0},
        {"multicolour blink steps the rainbow by 14", SharedEffect::blink, parameters(4, 4, 1, 1), 1,
         packLed(kRainbow[14], 255)},
    };
    // SCOPED_TRACE tags a failure with the case name, because all cases share one EXPECT line.
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runSteps(c.effect, c.parameters, c.steps).value(), c.value);
    }
}

// The index moves by 16 once at step 128 and once more at 129, then stays until step 256. The
// steps between those points (127, 130) pin down that nothing changes in between.
TEST(SyncLightEngine, MulticolourBreathingStepsItsColourAtPhasesZeroAndOne) {
    const struct {
        int steps;
        uint8_t colourIndex;
    } cases[] = {{1, 16}, {127, 16}, {128, 32}, {129, 48}, {130, 48}, {256, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(runSteps(SharedEffect::breathing, parameters(4, 4, 1, 1), c.steps).colourIndex(), c.colourIndex);
    }
}

// Multicolour is on and the step counts cover the first step, mid-breath, the top of a breath and
// just past a wrap. Only the alpha is checked, since the colour channels may still vary while the
// light stays dark.
TEST(SyncLightEngine, BrightnessZeroIsDarkForEveryEffect) {
    for (int e = 0; e < kSharedEffectCount; ++e)
        for (int steps : {1, 7, 64, 130}) {
            SCOPED_TRACE(testing::Message() << "effect " << e << ", steps " << steps);
            EXPECT_EQ(ledAlpha(runSteps(static_cast<SharedEffect>(e), parameters(0, 4, 1, 1), steps).value()), 0);
        }
}

// Reapplying settings must clear idle even when the effect is the same, so a caller that skips
// idle engines still shows the new brightness.
TEST(SyncLightEngine, OnlyStaticAndOffSettle) {
    for (int e = 0; e < kSharedEffectCount; ++e) {
        const auto effect = static_cast<SharedEffect>(e);
        SCOPED_TRACE(e);
        SyncLightEngine engine;
        engine.setSettings(effect, parameters(4, 4));
        EXPECT_FALSE(engine.idle()) << "nothing shown yet";
        engine.step();
        EXPECT_EQ(engine.idle(), effect == SharedEffect::staticColour || effect == SharedEffect::off);
        engine.setSettings(effect, parameters(2, 4));
        EXPECT_FALSE(engine.idle()) << "new settings show at the next step";
    }
}

}  // namespace
}  // namespace vizor
