/*
 * Maps each lighting-panel control onto the LightInfo bytes it changes, clamping the value into
 * that byte's range. It also parses the text of an R/G/B field. Every colour-setting control
 * (palette, swatch, single component) also clears multiColor, so the chosen colour is what shows.
 * The rest converts between a 14-byte record and LightInfo, and packs a record's colour into an
 * opaque 0xAARRGGBB word.
 */
#include "lighting/light_edit.h"

#include <algorithm>
#include <cctype>

namespace vizor {
namespace {

// Examples: clampTo(-5, 4) gives 0 and clampTo(9, 4) gives 4.
uint8_t clampTo(long long value, long long max) { return static_cast<uint8_t>(std::clamp<long long>(value, 0, max)); }

// Only the low 32 bits count and the alpha byte is dropped: 0xFF102030 gives red 0x10, green 0x20,
// blue 0x30.
void takeColour(LightInfo& info, long long word) {
    const auto c = static_cast<uint32_t>(word);
    info.red = static_cast<uint8_t>(c >> 16);
    info.green = static_cast<uint8_t>(c >> 8);
    info.blue = static_cast<uint8_t>(c);
    info.multiColor = 0;
}

}  // namespace

// Only these three controls leave the sync in place; an edit of any other control ends it.
bool editClearsLightSync(LightControl control) {
    return control != LightControl::zzccMode && control != LightControl::customGroup &&
           control != LightControl::presetSwatch;
}

LightInfo applyLightEdit(LightInfo info, LightControl control, long long value) {
    switch (control) {
    case LightControl::effect:
        info.selectItem = clampTo(value, 255);
        break;
    case LightControl::brightness:
        info.light = clampTo(value, 4);
        break;
    case LightControl::speed:
        info.speed = clampTo(value, 4);
        break;
    case LightControl::direction:
        // Any nonzero value, negative included, counts as 1.
        info.fx = value ? 1 : 0;
        break;
    case LightControl::multiColour:
        info.multiColor = value ? 1 : 0;
        break;
    case LightControl::palette:
    case LightControl::presetSwatch:
        takeColour(info, value);
        break;
    case LightControl::red:
        info.red = clampTo(value, 255);
        info.multiColor = 0;
        break;
    case LightControl::green:
        info.green = clampTo(value, 255);
        info.multiColor = 0;
        break;
    case LightControl::blue:
        info.blue = clampTo(value, 255);
        info.multiColor = 0;
        break;
    case LightControl::zzccMode:
        info.zzccLedMode = clampTo(value, 255);
        break;
    case LightControl::customGroup:
        info.customGroup = clampTo(value, 255);
        break;
    }
    return info;
}

uint8_t colourComponentFromText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // A leading minus returns 0 at once, whatever digits follow; a plus sign is skipped.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            return 0;
        ++i;
    }
    long long value = 0;
    // Parsing ends at the first non-digit, so "12ab" gives 12.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Returning as soon as the value passes 255 keeps long digit runs from overflowing. For
        // example, "300" reads 30 and then returns 255 at the third digit.
        if (value > 255)
            return 255;
    }
    return static_cast<uint8_t>(value);
}

LightInfo lightInfoFromBytes(const std::array<uint8_t, 14>& b) {
    LightInfo info;
    info.selectItem = b[0];
    info.light = b[1];
    info.speed = b[2];
    info.fx = b[3];
    info.multiColor = b[4];
    info.red = b[5];
    info.green = b[6];
    info.blue = b[7];
    // Bytes 8 to 10 are kept as they are; no control edits them.
    info.unused = {b[8], b[9], b[10]};
    info.zzccLedMode = b[11];
    info.customGroup = b[12];
    info.oldLedMode = b[13];
    return info;
}

uint32_t lightInfoColour(const LightInfo& info) {
    // Alpha is always full here, whatever the record holds.
    return 0xFF000000u | static_cast<uint32_t>(info.red) << 16 | static_cast<uint32_t>(info.green) << 8 | info.blue;
}

}  // namespace vizor
