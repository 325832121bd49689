#pragma once
// The keyboard's own light generators: its breathing and static variants, the preview patterns,
// the custom colour groups, the external colour, the audio visualisations and the reactions to
// key presses. They work on per-key state (level, colour index, fade counter) and the ripple
// planes over the key matrix. Random choices come from an injected source, so tests can fix them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lighting/band_levels.h"
#include "lighting/light_tables.h"
#include "profiles/profile_records.h"

namespace vizor {

struct LightSettings;

using RandomSource = std::function<uint32_t()>;

class KeyboardPatterns {
public:
    static constexpr int kPlanes = 4;
    using Plane = std::array<uint8_t, 23>;

    explicit KeyboardPatterns(int ledCount, RandomSource random = {});

    // Resets the preview state and prepares the effect (a new effect, or effect 20 applied).
    void prepare(const LightSettings& s);
    // One generator step of effect s.effect into the frame.
    void step(const LightSettings& s, std::vector<uint32_t>& frame);
    // A key press or release of LED `led` reported by the keyboard.
    void press(int led, bool pressed, const LightSettings& s);
    // True when further steps cannot change the frame until an edit or a press.
    bool idle(const LightSettings& s) const;

    void setCustomColours(std::vector<Rgb> colours) { custom_ = std::move(colours); }
    void setExternalColour(Rgb colour) { external_ = colour; }
    void setAudio(const AudioLightInfo& audio) { audio_ = audio; }
    void setZzccMode(uint8_t mode) { zzcc_ = mode; }
    // The levels the audio steps take; the audio input of another thread puts them in.
    void setBands(std::shared_ptr<BandLevels> bands) { bands_ = bands ? std::move(bands) : std::make_shared<BandLevels>(); }
    BandLevels& bands() { return *bands_; }
    void setRandom(RandomSource random);

    // State, for tests.
    const std::vector<uint8_t>& keyLevels() const { return level_; }
    const std::vector<uint8_t>& colourIndices() const { return colour_; }
    const std::array<Plane, kPlanes>& planes() const { return planes_; }
    uint8_t phase() const { return phase_; }

private:
    enum class KeyState : uint8_t { idle, rising, falling };

    uint32_t random();
    uint8_t randomColour() { return static_cast<uint8_t>(random() % 192); }
    void fill(std::vector<uint32_t>& frame, Rgb colour, uint8_t alpha) const;
    void setLed(std::vector<uint32_t>& frame, int led, uint32_t value) const;
    Rgb colourOf(const LightSettings& s, uint8_t index) const;
    void pressPlanes(int led);
    void mark(bool multiColour);
    void spread();
    void clearSideways();
    void drawLevels(const LightSettings& s, std::vector<uint32_t>& frame, int first, int end, int decayVariant,
                    int colourStep);
    void drawSerpentine(const LightSettings& s, std::vector<uint32_t>& frame, int decayVariant);
    void splash(int led, bool pressed);

    // Generators.
    void columnWave(const LightSettings& s, std::vector<uint32_t>& frame, bool fine);
    void snake(const LightSettings& s, std::vector<uint32_t>& frame);
    void breathing(const LightSettings& s, std::vector<uint32_t>& frame);
    void staticRings(const LightSettings& s, std::vector<uint32_t>& frame);
    void keyFade(const LightSettings& s, std::vector<uint32_t>& frame);
    void raindrops(const LightSettings& s, std::vector<uint32_t>& frame);
    void rowWave(const LightSettings& s, std::vector<uint32_t>& frame);
    void fountain(const LightSettings& s, std::vector<uint32_t>& frame, bool edges);
    void show(const LightSettings& s, std::vector<uint32_t>& frame);
    void pulse(const LightSettings& s, std::vector<uint32_t>& frame, int increment);
    void rings(const LightSettings& s, std::vector<uint32_t>& frame);
    void trail(const LightSettings& s, std::vector<uint32_t>& frame);
    void lines(const LightSettings& s, std::vector<uint32_t>& frame);
    void audio(const LightSettings& s, std::vector<uint32_t>& frame);

    // Audio visualisations.
    void audioBars(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& b);
    void audioOutward(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& b);
    void audioRipples(const LightSettings& s, std::vector<uint32_t>& frame);
    void audioRings(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& b);
    void audioDrops(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& b);
    void audioBands(const LightSettings& s, std::vector<uint32_t>& frame, const BandArray& b, bool twoSided);
    // The common rules: lit, trail or background for key k.
    void audioKey(const LightSettings& s, std::vector<uint32_t>& frame, int k, bool lit, Rgb litColour);
    Rgb audioLitColour(uint8_t index) const;

    int ledCount_;
    RandomSource random_;
    std::vector<uint8_t> level_;
    std::vector<uint8_t> colour_;
    std::vector<uint8_t> fade_;
    std::vector<KeyState> state_;
    std::vector<bool> held_;
    std::array<Plane, kPlanes> planes_{};
    std::array<bool, 23> drops_{};
    std::vector<Rgb> custom_;
    Rgb external_;
    AudioLightInfo audio_{};
    std::shared_ptr<BandLevels> bands_ = std::make_shared<BandLevels>();
    uint8_t zzcc_ = 0;
    uint8_t phase_ = 0;
    uint8_t bandStart_ = 0;
    int cursor_ = 0;
    int steps_ = 0;
    int showStage_ = 0;
    int showStep_ = 0;
};

}  // namespace vizor
