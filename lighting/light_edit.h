#pragma once
// The lighting panel's edits: which bytes of a device's LightInfo each control changes, and
// how its value is read. Every device applies them the same way (CPellwickUSBDevice::editLight).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "profiles/profile_records.h"

namespace vizor {

enum class LightControl {
    effect,        // light_combo_modeSelect
    brightness,    // deng_light_slider
    speed,         // deng_speed_slider
    direction,     // deng_FXL_check (1) / deng_FXR_check (0)
    multiColour,   // deng_7color_check
    palette,       // deng_Color_Pallet: 0xAARRGGBB
    red,           // deng_edit_R
    green,         // deng_edit_G
    blue,          // deng_edit_B
    presetSwatch,  // "color_option_" + n: its 0xAARRGGBB background
    zzccMode,      // light_combo_ZZCCmodeSelect (keyboard)
    customGroup,   // light_combo_custommodeSelect (keyboard)
};

// Whether an edit of this control ends the device's following of same mode.
bool editClearsLightSync(LightControl control);

// The record after the edit. Values out of range are clamped: levels to 0-4, bytes to 0-255,
// negatives to 0.
LightInfo applyLightEdit(LightInfo info, LightControl control, long long value);

// The value of an R/G/B edit's text: its leading decimal integer; above 255 gives 255, empty,
// negative or no digits give 0.
uint8_t colourComponentFromText(std::string_view text);

LightInfo lightInfoFromBytes(const std::array<uint8_t, 14>& bytes);

// The colour word the palette and the swatch show for a record: 0xFF000000 | R << 16 | G << 8 | B.
uint32_t lightInfoColour(const LightInfo& info);

}  // namespace vizor
