/*
 * Runs each device kind's light effects on the engine's own clock. slotOf maps the effect number
 * to a generator and a speed row. step gates that generator with a pass counter against the row's
 * threshold, or runs it every pass when there is no row. For kinds other than mouse, step then
 * lays the per-LED zones over the result and advances time by stepMs. Generators share phase_,
 * colourIndex_ and the blink state, which reset and a change of effect clear; keyboard effects go
 * to the owned KeyboardPatterns.
 */
#include "lighting/light_engine.h"

#include <algorithm>

namespace vizor {
namespace {

// The mouse's 15 LEDs in 7 rows, front to back.
const std::vector<std::vector<int>> kMouseRows{{0, 13}, {1, 12}, {2, 11}, {3, 10}, {4, 9}, {5, 8}, {6, 14, 7}};
// reset lights slots 0 and 11. Only the first rows_.size() slots reach a row, so on the 7-row
// mouse a lit slot spends 16 of every 23 steps off the device.
constexpr size_t kMarqueeSlots = 23;
// A triggered LED starts at 255, so its first run turns it to falling, and 17 more runs (255 / 15)
// take it to dark.
constexpr uint8_t kReactiveStep = 15;

// Only a mouse with exactly 15 LEDs uses the row table; any other count gets one LED per row.
std::vector<std::vector<int>> rowsFor(EngineKind kind, int ledCount) {
    if (kind == EngineKind::mouse && ledCount == 15)
        return kMouseRows;
    // The pad's and headset's lights run round their edge one by one.
    std::vector<std::vector<int>> rows;
    for (int i = 0; i < ledCount; ++i)
        rows.push_back({i});
    return rows;
}

// Drops fast while bright and slowly near dark. From 255 it goes 215, 175, 135, 95, 65, 35, 25,
// 17, 9, then down by 1 to 0. Each branch's bit test keeps the subtraction from wrapping.
uint8_t decay(uint8_t level) {
    if (level >= 128)
        return static_cast<uint8_t>(level - 40);
    if (level & 0x40)
        return static_cast<uint8_t>(level - 30);
    if (level & 0x20)
        return static_cast<uint8_t>(level - 10);
    if (level >= 17)
        return static_cast<uint8_t>(level - 8);
    return level ? static_cast<uint8_t>(level - 1) : 0;
}

// Divides by 256, so 255 by 255 gives 254, never full.
uint8_t scaled(uint8_t alpha, uint8_t level) { return static_cast<uint8_t>((alpha * level) >> 8); }

}  // namespace

LightSettings LightSettings::from(const LightInfo& info) {
    return LightSettings{info.selectItem, info.light,  info.speed, info.fx, info.multiColor,
                         Rgb{info.red, info.green, info.blue}};
}

// A negative LED count gives an empty frame. Only the keyboard kind creates KeyboardPatterns, so
// keyboard_ is null for every other kind.
LightEngine::LightEngine(EngineKind kind, int ledCount)
    : kind_(kind), rows_(rowsFor(kind, ledCount)), frame_(static_cast<size_t>(std::max(ledCount, 0)), 0) {
    if (kind == EngineKind::keyboard)
        keyboard_ = std::make_unique<KeyboardPatterns>(ledCount);
    // Runs after keyboard_ exists so that prepare is reached.
    reset();
}

LightEngine::~LightEngine() = default;

void LightEngine::keyPress(int led, bool pressed) {
    if (!keyboard_)
        return;
    keyboard_->press(led, pressed, settings_);
    // A press can start a key reaction, so idle must wait for the next step.
    ranOnce_ = false;
}

void LightEngine::reset() {
    time_ = 0;
    counter_ = 0;
    fresh_ = true;
    ranOnce_ = false;
    phase_ = 0;
    colourIndex_ = 0;
    blinkOn_ = false;
    blinkStarted_ = false;
    lastToggle_ = 0;
    rowLevels_.assign(rows_.size(), 0);
    marqueeRing_.assign(kMarqueeSlots, 0);
    marqueeRing_[0] = marqueeRing_[11] = 1;
    // Sized by the frame, not by rows, because reactive writes frame_[i] for each entry.
    reactive_.assign(frame_.size(), ReactiveLed{});
    zoneStates_.assign(zones_.size(), ZoneState{});
    listEntry_ = 0;
    listPasses_ = 0;
    listEntryStart_ = 0;
    if (keyboard_)
        keyboard_->prepare(settings_);
}

void LightEngine::setSettings(const LightSettings& settings) {
    const bool effectChanged = settings.effect != settings_.effect;
    settings_ = settings;
    // The keyboard's custom effect starts afresh whenever it is applied.
    if (effectChanged || (keyboard_ && settings.effect == 20))
        reset();
    // Any change shows at the next step.
    fresh_ = true;
    // idle stays false until a step has run with the new settings.
    ranOnce_ = false;
}

void LightEngine::setZones(std::vector<LightListEntry> zones) {
    zones_ = std::move(zones);
    zoneStates_.assign(zones_.size(), ZoneState{});
    ranOnce_ = false;
}

void LightEngine::setEffectList(std::vector<LightEffectStep> list) {
    effectList_ = std::move(list);
    listEntry_ = 0;
    listPasses_ = 0;
    // The first entry's duration counts from the current engine time, not from zero.
    listEntryStart_ = time_;
    ranOnce_ = false;
}

void LightEngine::trigger() {
    // Only acts while the selected effect maps to the reactive generator. Each LED gets a rainbow
    // index below 192 from random_, whose fixed seed repeats the same sequence for each engine.
    if (slotOf(settings_.effect).generator != Generator::reactive)
        return;
    for (ReactiveLed& led : reactive_) {
        led.state = ReactiveLed::State::rising;
        led.level = 255;
        led.colourIndex = static_cast<uint8_t>(random_() % 192);
    }
    ranOnce_ = false;
}

namespace {

// The keyboard's audio effect fires on every second tick, whatever its speed.
constexpr SpeedRow kSpeedRowAudio{2, 2, 2, 2, 2};

}  // namespace

// Keyboard numbers 0, 19 and 31 and up go to the light-list player with no speed gate. Numbers 4,
// 23 and 26 to 28 use this engine's generators on keyboard speed rows, and the rest go to
// KeyboardPatterns. For mouse and pad, any number not listed falls to the light-list player.
LightEngine::Slot LightEngine::slotOf(int effect) const {
    const SpeedRow* common = &kSpeedRowCommon;
    if (kind_ == EngineKind::keyboard) {
        const SpeedRow* row = effect == 2                    ? &kSpeedRowKeyboardTwo
                              : effect >= 16 && effect <= 19 ? &kSpeedRowKeyboardSlow
                                                             : &kSpeedRowKeyboard;
        switch (effect) {
        case 0:
        case 19: return {Generator::lightList, nullptr};
        case 4: return {Generator::spectrum, row};
        case 23: return {Generator::blink, row};
        case 26: return {Generator::fourBreathing, row};
        case 27: return {Generator::fourBlink, row};
        case 28: return {Generator::off, row};
        case 29: return {Generator::keyboard, &kSpeedRowAudio};
        default: return effect >= 31 ? Slot{Generator::lightList, nullptr} : Slot{Generator::keyboard, row};
        }
    }
    if (kind_ == EngineKind::mouse) {
        switch (effect) {
        case 0: return {Generator::wave, common};
        case 1: return {Generator::spectrum, common};
        case 2: return {Generator::breathing, common};
        case 3: return {Generator::staticColour, common};
        case 4: return {Generator::blink, common};
        case 5: return {Generator::marquee, &kSpeedRowMouseMarquee};
        case 6: return {Generator::reactive, common};
        case 7: return {Generator::fourBreathing, common};
        case 8: return {Generator::fourBlink, common};
        case 10: return {Generator::off, common};
        default: return {Generator::lightList, nullptr};
        }
    }
    switch (effect) {
    case 0: return {Generator::wave, common};
    case 1: return {Generator::spectrum, common};
    case 2: return {Generator::breathing, common};
    case 3: return {Generator::staticColour, common};
    case 4: return {Generator::blink, common};
    case 6: return {Generator::reactive, common};
    case 7: return {Generator::marquee, common};
    case 8: return {Generator::off, common};
    default: return {Generator::lightList, nullptr};
    }
}

bool LightEngine::step() {
    const std::vector<uint32_t> before = frame_;
    const Slot slot = slotOf(settings_.effect);
    if (!slot.row) {
        fresh_ = false;
        run(slot.generator, settings_);
    } else {
        ++counter_;
        // With a threshold of 3, the generator runs on every third step. fresh_ forces a run on
        // the first step after a change, and each run restarts the count.
        if (fresh_ || counter_ >= speedThreshold(*slot.row, settings_.speed)) {
            counter_ = 0;
            fresh_ = false;
            run(slot.generator, settings_);
        }
    }
    // Zones are written after the generator, so a present zone's value wins for its LED.
    if (kind_ != EngineKind::mouse)
        runZones();
    // fresh_ is cleared only by a run, so this marks that a run has happened since the last
    // change.
    if (!fresh_)
        ranOnce_ = true;
    // Advanced after the step, so time() reports the time of the next step.
    time_ += stepMs();
    return frame_ != before;
}

bool LightEngine::idle() const {
    if (!ranOnce_ || !zonesIdle())
        return false;
    switch (slotOf(settings_.effect).generator) {
    case Generator::staticColour:
    case Generator::off:
        return true;
    case Generator::reactive:
        return std::all_of(reactive_.begin(), reactive_.end(),
                           [](const ReactiveLed& l) { return l.state == ReactiveLed::State::idle; });
    case Generator::lightList:
        // An empty list fills the frame dark and stays so; a non-empty list always counts as
        // changing.
        return effectList_.empty();
    case Generator::keyboard:
        // Only the keyboard kind maps an effect to this generator, so keyboard_ is non-null here.
        return keyboard_->idle(settings_);
    default:
        return false;
    }
}

void LightEngine::run(Generator g, const LightSettings& s) {
    switch (g) {
    case Generator::wave: wave(s); break;
    case Generator::spectrum: spectrum(s); break;
    case Generator::breathing: breathing(s); break;
    case Generator::staticColour: fill(s.colour, brightnessAlpha(s.brightness)); break;
    case Generator::blink: blink(s, false); break;
    case Generator::marquee: marquee(s); break;
    case Generator::reactive: reactive(s); break;
    case Generator::fourBreathing: fourBreathing(s); break;
    case Generator::fourBlink: blink(s, true); break;
    case Generator::off: fill(Rgb{}, 0); break;
    case Generator::lightList: lightList(); break;
    case Generator::keyboard: keyboard_->step(s, frame_); break;
    }
}

void LightEngine::fill(Rgb colour, uint8_t alpha) { std::fill(frame_.begin(), frame_.end(), packLed(colour, alpha)); }

// LEDs outside the frame are skipped.
void LightEngine::setRow(size_t row, uint32_t value) {
    for (int led : rows_[row])
        if (led >= 0 && static_cast<size_t>(led) < frame_.size())
            frame_[static_cast<size_t>(led)] = value;
}

Rgb LightEngine::colourOf(const LightSettings& s, uint8_t rainbowIndex) const {
    return s.multiColour ? kRainbow[rainbowIndex] : s.colour;
}

void LightEngine::breathing(const LightSettings& s) {
    phase_ = stepPhase(s.direction, 128, phase_, 1);
    // When the breath comes back to phase 0, the colour moves 16 along the rainbow. The index
    // cycles 0, 16, …, 192, then returns to 0.
    if (phase_ == 0) {
        colourIndex_ = static_cast<uint8_t>(colourIndex_ + 16);
        if (colourIndex_ > 192)
            colourIndex_ = 0;
    }
    fill(colourOf(s, colourIndex_), scaled(kBreath128[phase_ & 127], brightnessAlpha(s.brightness)));
}

void LightEngine::fourBreathing(const LightSettings& s) {
    phase_ = stepPhase(s.direction, 128, phase_, 1);
    // Four colours in turn, one per breath.
    if (phase_ == 0)
        colourIndex_ = colourIndex_ >= 3 ? 0 : static_cast<uint8_t>(colourIndex_ + 1);
    fill(kFourColour[colourIndex_ & 3], scaled(kBreath128[phase_ & 127], brightnessAlpha(s.brightness)));
}

void LightEngine::spectrum(const LightSettings& s) {
    phase_ = stepPhase(s.direction, 192, phase_, 1);
    fill(kRainbow[phase_], brightnessAlpha(s.brightness));
}

// Example with a half period of 500: after the first toggle at 0, time 512 toggles and records
// 500, keeping the cadence. If the next check is not until 1200, it records 1200 instead.
bool LightEngine::blinkDue(int level) {
    const int half = blinkHalfPeriodMs(level);
    // The first call toggles at once, so blinking starts lit.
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

void LightEngine::blink(const LightSettings& s, bool fourColour) {
    if (blinkDue(s.speed)) {
        // The colour moves on each toggle, on or off. The single-colour index runs 0, 16, …, 176,
        // then back to 0.
        blinkOn_ = !blinkOn_;
        if (fourColour) {
            phase_ = phase_ >= 3 ? 0 : static_cast<uint8_t>(phase_ + 1);
        } else {
            phase_ = static_cast<uint8_t>(phase_ + 16);
            if (phase_ >= 192)
                phase_ = 0;
        }
    }
    if (!blinkOn_)
        fill(Rgb{}, 0);
    else
        fill(fourColour ? kFourColour[phase_ & 3] : colourOf(s, phase_), brightnessAlpha(s.brightness));
}

void LightEngine::wave(const LightSettings& s) {
    const uint8_t alpha = brightnessAlpha(s.brightness);
    // Each row is 7 further along the table than the row before. If phase_ is 5 after the step,
    // the 7 mouse rows take rainbow indices 6, 13, 20, 27, 34, 41 and 48.
    if (s.multiColour) {
        phase_ = stepPhase(s.direction, 192, phase_, 1);
        unsigned c = (phase_ + 1u) % 192;
        for (size_t r = 0; r < rows_.size(); ++r, c = (c + 7) % 192)
            setRow(r, packLed(kRainbow[c], alpha));
    } else {
        phase_ = stepPhase(s.direction, 96, phase_, 1);
        unsigned k = (phase_ + 1u) % 96;
        for (size_t r = 0; r < rows_.size(); ++r, k = (k + 7) % 96)
            setRow(r, packLed(s.colour, scaled(alpha, kBreath96[k])));
    }
}

void LightEngine::marquee(const LightSettings& s) {
    phase_ = stepPhase(s.direction, 192, phase_, 1);
    // Lit slots refill their rows before the ring turns, and decay runs in the same step, so a
    // freshly lit row shows 215, not 255.
    for (size_t r = 0; r < rows_.size() && r < marqueeRing_.size(); ++r)
        if (marqueeRing_[r])
            rowLevels_[r] = 255;
    if (s.direction)
        std::rotate(marqueeRing_.rbegin(), marqueeRing_.rbegin() + 1, marqueeRing_.rend());
    else
        std::rotate(marqueeRing_.begin(), marqueeRing_.begin() + 1, marqueeRing_.end());
    const uint8_t alpha = brightnessAlpha(s.brightness);
    for (size_t r = 0; r < rows_.size(); ++r) {
        rowLevels_[r] = decay(rowLevels_[r]);
        // Each row is 12 further round the rainbow, so the trail shows a gradient when multiColour
        // is set.
        const auto rainbow = static_cast<uint8_t>((phase_ + 12 * r) % 192);
        setRow(r, packLed(colourOf(s, rainbow), scaled(alpha, rowLevels_[r])));
    }
}

void LightEngine::reactive(const LightSettings& s) {
    const uint8_t alpha = brightnessAlpha(s.brightness);
    for (size_t i = 0; i < reactive_.size(); ++i) {
        ReactiveLed& led = reactive_[i];
        if (led.state == ReactiveLed::State::rising) {
            led.level = static_cast<uint8_t>(std::min(255, led.level + kReactiveStep));
            if (led.level == 255)
                led.state = ReactiveLed::State::falling;
        } else if (led.state == ReactiveLed::State::falling) {
            led.level = static_cast<uint8_t>(std::max(0, led.level - kReactiveStep));
            if (led.level == 0)
                led.state = ReactiveLed::State::idle;
        }
        // Idle LEDs keep their level of 0 and so show dark.
        frame_[i] = packLed(colourOf(s, led.colourIndex), scaled(alpha, led.level));
    }
}

void LightEngine::lightList() {
    if (effectList_.empty()) {
        fill(Rgb{}, 0);
        return;
    }
    // Keeps the index inside the list.
    if (listEntry_ >= effectList_.size())
        listEntry_ = 0;
    const LightEffectStep& e = effectList_[listEntry_];
    const LightSettings s{e.mode, e.brightness, e.speed, e.direction, e.multiColor, Rgb{e.red, e.green, e.blue}};
    // Each entry gates itself with its own speed on the common row. The entry's generators share
    // phase_ and colourIndex_ with the main ones, so a new entry carries on from their state.
    if (++listPasses_ >= speedThreshold(kSpeedRowCommon, e.speed)) {
        listPasses_ = 0;
        switch (e.mode) {
        case 0: breathing(s); break;
        case 1:  // colour steps: nine colours round the rainbow
            colourIndex_ = colourIndex_ >= 8 ? 0 : static_cast<uint8_t>(colourIndex_ + 1);
            // Indices 0 to 8 times 21 give rainbow steps 0 to 168.
            fill(e.multiColor ? kRainbow[colourIndex_ * 21u] : s.colour, brightnessAlpha(s.brightness));
            break;
        case 2: blink(s, false); break;
        case 3: fill(s.colour, brightnessAlpha(s.brightness)); break;
        case 4: spectrum(s); break;
        case 5: wave(s); break;
        default: fill(Rgb{}, 0); break;
        }
    }
    // Checked on every step, whether or not the generator ran, so an entry lasts e.time
    // milliseconds of engine time.
    if (time_ - listEntryStart_ >= e.time) {
        listEntry_ = (listEntry_ + 1) % effectList_.size();
        listEntryStart_ = time_;
    }
}

void LightEngine::runZones() {
    // Zone i drives LED i; zones beyond the frame and zones not present leave the generator's
    // value alone.
    for (size_t i = 0; i < zones_.size() && i < frame_.size(); ++i) {
        const LightListEntry& z = zones_[i];
        if (!z.present)
            continue;
        ZoneState& st = zoneStates_[i];
        const uint8_t b = brightnessAlpha(z.brightness);
        const Rgb entryColour = z.multiColor ? kRainbow[st.colourIndex] : Rgb{z.red, z.green, z.blue};
        switch (z.mode) {
        case 0:
            // Speed is capped at 4, so the phase moves 4 to 8 per pass; at speed 0, 32 passes make
            // one breath. The colour index climbs once per breath and then holds at 191.
            st.phase = static_cast<uint8_t>(st.phase + std::min<int>(z.speed, 4) + 4);
            if (st.phase >= 128) {
                st.phase = 0;
                if (st.colourIndex < 191)
                    ++st.colourIndex;
            }
            frame_[i] = packLed(entryColour, scaled(kBreath128[st.phase & 127], b));
            break;
        case 1:
            // Static mode always uses the zone's own colour, even when multiColor is set.
            frame_[i] = packLed(Rgb{z.red, z.green, z.blue}, b);
            break;
        case 2:
            // toggleTime starts at 0, so the first toggle comes once engine time reaches a half
            // period. Each toggle moves the colour 14 along; 182 plus 14 passes 191 and wraps to
            // 0.
            if (time_ - st.toggleTime >= blinkHalfPeriodMs(z.speed)) {
                st.on = !st.on;
                st.toggleTime = time_;
                st.colourIndex = st.colourIndex + 14 > 191 ? 0 : static_cast<uint8_t>(st.colourIndex + 14);
            }
            frame_[i] = st.on ? packLed(entryColour, b) : 0;
            break;
        case 3:
            if (++st.counter >= speedThreshold(kSpeedRowCommon, z.speed)) {
                st.counter = 0;
                st.colourIndex = st.colourIndex >= 191 ? 0 : static_cast<uint8_t>(st.colourIndex + 1);
            }
            frame_[i] = packLed(kRainbow[st.colourIndex], b);
            break;
        case 4:
            // Mode 4 is dark; any other mode number leaves the LED as the generator set it.
            frame_[i] = 0;
            break;
        default:
            break;
        }
    }
}

bool LightEngine::zonesIdle() const {
    // Modes 0, 2 and 3 keep changing the frame; a static, dark or unknown mode lets the engine go
    // idle.
    return std::none_of(zones_.begin(), zones_.end(),
                        [](const LightListEntry& z) { return z.present && z.mode <= 3 && z.mode != 1; });
}

}  // namespace vizor
