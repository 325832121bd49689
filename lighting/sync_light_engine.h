#pragma once
// The synchronised effect that several devices follow after same mode: one engine computes one
// colour and one alpha for all of them, so their pictures run in step. It counts the mouse's
// fixed 16 ms tick; blink toggles by elapsed engine time, as on the devices' own engines.

#include <cstdint>

#include "lighting/light_engine.h"
#include "lighting/sync_mapping.h"

namespace vizor {

class SyncLightEngine {
public:
    static constexpr int kStepMs = LightEngine::kMouseTickMs;

    // The shared effect and the source's parameters (its effect index is not used); the
    // effect starts afresh, and the next step fires whatever the count.
    void setSettings(SharedEffect effect, const LightSettings& parameters);
    SharedEffect effect() const { return effect_; }

    // Runs one step and advances engine time by kStepMs. True when the value changed.
    bool step();
    // The LED entry every follower shows: R | G << 8 | B << 16 | alpha << 24.
    uint32_t value() const { return value_; }
    // True when further steps cannot change the value (static or off, once run).
    bool idle() const;
    int64_t time() const { return time_; }
    uint8_t phase() const { return phase_; }
    uint8_t colourIndex() const { return colourIndex_; }

private:
    void run();
    bool blinkDue();

    SharedEffect effect_ = SharedEffect::off;
    LightSettings parameters_;
    uint32_t value_ = 0;
    int64_t time_ = 0;
    int counter_ = 0;
    bool fresh_ = true;
    uint8_t phase_ = 0;
    uint8_t colourIndex_ = 0;
    bool blinkOn_ = false;
    bool blinkStarted_ = false;
    int64_t lastToggle_ = 0;
};

}  // namespace vizor
