#pragma once
// The host's copy of a device's light effects: advances the selected effect step by step and
// computes the LED frame the device picture shows. Time is the engine's own (stepMs per step),
// so the same settings always give the same frames; the light thread maps it onto the clock.
//
// Timing. The mouse engine counts ticks of a fixed 16 ms (the tick of the system the effects
// were tuned on); the mouse pad and headset engines count passes of a fixed 10 ms. Effects fire
// when the count reaches their speed row's threshold; blink toggles by elapsed engine time.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "lighting/keyboard_patterns.h"

#include "lighting/light_tables.h"
#include "profiles/profile_records.h"

namespace vizor {

// Mouse pad and headset share one engine; the keyboard adds its own generators.
enum class EngineKind { mouse, pad, keyboard };

struct LightSettings {
    uint8_t effect = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 0;
    uint8_t multiColour = 0;
    Rgb colour;

    static LightSettings from(const LightInfo& info);
    bool operator==(const LightSettings&) const = default;
};

class LightEngine {
public:
    static constexpr int kMouseTickMs = 16;
    static constexpr int kPadPassMs = 10;

    LightEngine(EngineKind kind, int ledCount);
    ~LightEngine();
    LightEngine(const LightEngine&) = delete;
    LightEngine& operator=(const LightEngine&) = delete;

    EngineKind kind() const { return kind_; }
    int stepMs() const { return kind_ == EngineKind::pad ? kPadPassMs : kMouseTickMs; }
    // Engine time of the next step, in milliseconds from the last reset.
    int64_t time() const { return time_; }

    // New settings; a different effect starts its preview afresh.
    void setSettings(const LightSettings& settings);
    const LightSettings& settings() const { return settings_; }
    // The profile's zone list (mouse pad, headset) and effect list (light-list player).
    void setZones(std::vector<LightListEntry> zones);
    void setEffectList(std::vector<LightEffectStep> list);
    // The reactive effect's trigger (every LED lights up); ignored unless it is selected.
    void trigger();
    // Starts every effect afresh at engine time 0.
    void reset();
    // The keyboard's own generators and their inputs (null for other kinds).
    KeyboardPatterns* keyboard() { return keyboard_.get(); }
    // A key press or release the keyboard reported, by LED.
    void keyPress(int led, bool pressed);

    // Runs one step at time() and advances it by stepMs(). True when the frame changed.
    bool step();
    const std::vector<uint32_t>& frame() const { return frame_; }
    // True when further steps cannot change the frame until the next edit or trigger.
    bool idle() const;

    // Preview state, for tests.
    uint8_t phase() const { return phase_; }
    uint8_t colourIndex() const { return colourIndex_; }

private:
    enum class Generator { wave, spectrum, breathing, staticColour, blink, marquee, reactive, fourBreathing,
                           fourBlink, off, lightList, keyboard };
    struct Slot {
        Generator generator;
        const SpeedRow* row;  // null: every pass, no speed gate
    };
    struct ZoneState {
        uint8_t phase = 0, colourIndex = 0, counter = 0;
        bool on = false;
        int64_t toggleTime = 0;
    };
    struct ReactiveLed {
        enum class State : uint8_t { idle, rising, falling } state = State::idle;
        uint8_t level = 0;
        uint8_t colourIndex = 0;
    };

    Slot slotOf(int effect) const;
    void run(Generator g, const LightSettings& s);
    void fill(Rgb colour, uint8_t alpha);
    void setRow(size_t row, uint32_t value);
    Rgb colourOf(const LightSettings& s, uint8_t rainbowIndex) const;
    bool blinkDue(int level);

    void breathing(const LightSettings& s);
    void fourBreathing(const LightSettings& s);
    void spectrum(const LightSettings& s);
    void blink(const LightSettings& s, bool fourColour);
    void wave(const LightSettings& s);
    void marquee(const LightSettings& s);
    void reactive(const LightSettings& s);
    void lightList();
    void runZones();
    bool zonesIdle() const;

    EngineKind kind_;
    std::vector<std::vector<int>> rows_;  // LEDs front to back
    LightSettings settings_;
    std::vector<LightListEntry> zones_;
    std::vector<ZoneState> zoneStates_;
    std::vector<LightEffectStep> effectList_;
    std::vector<uint32_t> frame_;

    int64_t time_ = 0;
    int counter_ = 0;
    bool fresh_ = true;  // the next step fires whatever the count
    bool ranOnce_ = false;
    uint8_t phase_ = 0;
    uint8_t colourIndex_ = 0;
    bool blinkOn_ = false;
    bool blinkStarted_ = false;
    int64_t lastToggle_ = 0;
    std::vector<uint8_t> rowLevels_;
    std::vector<uint8_t> marqueeRing_;
    std::vector<ReactiveLed> reactive_;
    std::minstd_rand random_{0x5eed};
    std::unique_ptr<KeyboardPatterns> keyboard_;
    // Light-list player.
    size_t listEntry_ = 0;
    int listPasses_ = 0;
    int64_t listEntryStart_ = 0;
};

}  // namespace vizor
