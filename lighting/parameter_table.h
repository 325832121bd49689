#pragma once
// Which parameter groups the lighting panel offers for an effect: per light type and effect
// index, whether colour, multicolour, brightness, speed and direction are enabled, greyed or
// hidden, the direction labels, the same-mode button and the keyboard's extra layouts.

#include <string_view>

#include "lighting/light_type.h"

namespace vizor {

// What happens to a group: left as it is, enabled (and shown), greyed, or hidden.
enum class GroupState : uint8_t { keep, enabled, disabled, hidden };
// The same-mode button: left as it is, hidden, or shown when the panel allows syncing.
enum class SameModeRule : uint8_t { keep, hidden, ifAllowed };

struct DirectionTexts {
    std::string_view first;   // deng_FXL_check
    std::string_view second;  // deng_FXR_check
};

struct LightPanelView {
    GroupState colour = GroupState::keep;       // deng_color_layout and colorpallet_layout
    GroupState multiColour = GroupState::keep;  // deng_7color_check
    GroupState brightness = GroupState::keep;   // deng_light_layout
    GroupState speed = GroupState::keep;        // deng_speed_layout
    GroupState direction = GroupState::keep;    // deng_fx_layout
    DirectionTexts directionTexts{};            // empty: the layout's texts stay
    SameModeRule sameMode = SameModeRule::keep;
    bool sameModeVisible = false;                       // the rule resolved with the allowed flag
    GroupState customLayout = GroupState::keep;         // lightcustom_layout
    GroupState zzccLayout = GroupState::keep;           // light_combo_ZZCCmodeSelectLayout
    GroupState audioLayout = GroupState::keep;          // light_combo_AudiomodeSelectLayout
    GroupState colourLayout = GroupState::keep;         // light_color_layout
    int colourTabPage = -1;                             // light_color_tablayout, -1: left
};

// The view for (light type, effect index), the preparation of the type included.
// `syncAllowed`: the panel's sync-allowed flag (more than one device shown).
LightPanelView lightPanelView(LightType type, int effectIndex, bool syncAllowed);

}  // namespace vizor
