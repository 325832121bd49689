/*
 * Applies one audio-page control to a copy of an AudioLightInfo and derives the colour the page
 * shows. Colour controls write through a ColourRef bound to whichever byte triplet colorTypeFlags
 * selects, then fall through to a shared tail that clears the rainbow flag when the foreground was
 * edited. Mode, target, rainbow and background-off return straight away, so they leave the rainbow
 * flag alone.
 */
#include "lighting/audio_light_edit.h"

#include <algorithm>

namespace vizor {
namespace {

uint8_t clampByte(long long v) { return static_cast<uint8_t>(std::clamp<long long>(v, 0, 255)); }

// The three bytes of the colour being edited.
struct ColourRef {
    uint8_t &r, &g, &b;
};

// The references point into the record passed in; here that is applyAudioLightEdit's by-value
// copy, which is then returned, so the writes land in the result.
ColourRef edited(AudioLightInfo& a) {
    if (a.colorTypeFlags)
        return {a.fgColorR, a.fgColorG, a.fgColorB};
    return {a.bkColorR, a.bkColorG, a.bkColorB};
}

void setComponent(AudioLightInfo& a, uint8_t ColourRef::*, uint8_t) = delete;

}  // namespace

AudioLightInfo applyAudioLightEdit(AudioLightInfo a, AudioLightControl control, long long value) {
    const bool front = a.colorTypeFlags != 0;
    switch (control) {
    case AudioLightControl::mode:
        a.audioMode = static_cast<uint8_t>(std::clamp<long long>(value, 0, kAudioModeCount - 1));
        return a;
    case AudioLightControl::editsFront:
        a.colorTypeFlags = value ? 1 : 0;
        return a;
    case AudioLightControl::rainbow:
        a.sevenColorFlags = value ? 1 : 0;
        return a;
    case AudioLightControl::backgroundOff:
        a.bkColorR = a.bkColorG = a.bkColorB = 0;
        return a;
    case AudioLightControl::colour: {
        ColourRef c = edited(a);
        // The alpha byte is dropped, and each component is masked rather than clamped: 0xFF336699
        // gives r 0x33, g 0x66, b 0x99.
        c.r = static_cast<uint8_t>(value >> 16 & 0xFF);
        c.g = static_cast<uint8_t>(value >> 8 & 0xFF);
        c.b = static_cast<uint8_t>(value & 0xFF);
        break;
    }
    case AudioLightControl::red:
        // For example, 300 becomes 255 and -5 becomes 0.
        edited(a).r = clampByte(value);
        break;
    case AudioLightControl::green:
        edited(a).g = clampByte(value);
        break;
    case AudioLightControl::blue:
        edited(a).b = clampByte(value);
        break;
    }
    if (front)
        a.sevenColorFlags = 0;
    return a;
}

uint32_t shownAudioColour(const AudioLightInfo& a) {
    const bool front = a.colorTypeFlags != 0;
    const uint32_t r = front ? a.fgColorR : a.bkColorR;
    const uint32_t g = front ? a.fgColorG : a.bkColorG;
    const uint32_t b = front ? a.fgColorB : a.bkColorB;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

}  // namespace vizor
