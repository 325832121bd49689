/*
 * One engine computes the shared value for synchronised devices. step() counts ticks of kStepMs
 * and runs the effect once the count reaches the speed threshold, or at once after setSettings.
 * Engine time advances on every step, and blink timing reads that time rather than the count.
 * setSettings resets all effect state.
 */
#include "lighting/sync_light_engine.h"

namespace vizor {

void SyncLightEngine::setSettings(SharedEffect effect, const LightSettings& parameters) {
    effect_ = effect;
    parameters_ = parameters;
    time_ = 0;
    counter_ = 0;
    fresh_ = true;
    phase_ = 0;
    colourIndex_ = 0;
    blinkOn_ = false;
    blinkStarted_ = false;
    lastToggle_ = 0;
}

bool SyncLightEngine::step() {
    const uint32_t before = value_;
    ++counter_;
    // Speed level 2 gives threshold 4, so the effect runs every fourth step (64 ms); level 4 gives
    // 1, every step.
    if (fresh_ || counter_ >= speedThreshold(kSpeedRowCommon, parameters_.speed)) {
        counter_ = 0;
        fresh_ = false;
        run();
    }
    // Time advances on every step, even when the effect did not run, so blink timing follows real
    // elapsed time.
    time_ += kStepMs;
    return value_ != before;
}

bool SyncLightEngine::idle() const {
    // Idle only after the first run has set the value; breathing, blink and spectrum never report
    // idle.
    return !fresh_ && (effect_ == SharedEffect::staticColour || effect_ == SharedEffect::off);
}

// The first call toggles at once. At speed 2 the half period is 4 * 200 = 800 ms: after a toggle
// at 800, a check at 2500 is 1700 ms later, at least 1600, so the cadence restarts at 2500.
bool SyncLightEngine::blinkDue() {
    const int half = blinkHalfPeriodMs(parameters_.speed);
    if (!blinkStarted_) {
        blinkStarted_ = true;
        lastToggle_ = time_;
        return true;
    }
    if (time_ - lastToggle_ < half)
        return false;
    // Keep the cadence of the half-period; after a long pause start again from now.
    lastToggle_ = time_ - lastToggle_ >= 2 * half ? time_ : lastToggle_ + half;
    return true;
}

void SyncLightEngine::run() {
    const LightSettings& s = parameters_;
    const uint8_t alpha = brightnessAlpha(s.brightness);
    switch (effect_) {
    case SharedEffect::breathing: {
        phase_ = stepPhase(s.direction, 128, phase_, 1);
        Rgb colour = s.colour;
        if (s.multiColour) {
            // Both phases 0 and 1 step the colour: a breath then shows a colour each way.
            if (phase_ <= 1)
                colourIndex_ = stepPhase(1, 192, colourIndex_, 16);
            colour = kRainbow[colourIndex_];
        }
        // Masking with 127 keeps the index inside the 128-entry curve.
        value_ = packLed(colour, scaleByAlpha(kBreath128[phase_ & 127], alpha));
        break;
    }
    case SharedEffect::staticColour:
        value_ = packLed(s.colour, alpha);
        break;
    case SharedEffect::blink:
        if (blinkDue()) {
            blinkOn_ = !blinkOn_;
            // Stepping by 14 and resetting at 192 gives indices 0, 14, ..., 182, which makes 14
            // colours before it returns to 0.
            colourIndex_ = static_cast<uint8_t>(colourIndex_ + 14);
            if (colourIndex_ >= 192)
                colourIndex_ = 0;
        }
        // The off half of a blink is entry 0: black with alpha 0.
        value_ = blinkOn_ ? packLed(s.multiColour ? kRainbow[colourIndex_] : s.colour, alpha) : 0;
        break;
    case SharedEffect::spectrum:
        // One rainbow index per run, so a full cycle takes 192 runs.
        colourIndex_ = stepPhase(1, 192, colourIndex_, 1);
        value_ = packLed(kRainbow[colourIndex_], alpha);
        break;
    case SharedEffect::off:
        value_ = 0;
        break;
    }
}

}  // namespace vizor
