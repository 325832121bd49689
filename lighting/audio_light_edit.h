#pragma once
// The audio page's edits of a device's AudioLightInfo: which bytes each control changes. The
// record is profile-only (no configuration record is written for it).

#include <cstdint>

#include "profiles/profile_records.h"

namespace vizor {

inline constexpr int kAudioModeCount = 7;

enum class AudioLightControl {
    mode,         // light_combo_audiomodeSelect: 0-6
    editsFront,   // audio_FgColor_check (1) / audio_BkColor_check (0): which colour is edited
    rainbow,      // deng_7audiocolor_check
    colour,       // deng_audioColor_Pallet or "audiocolor_option_" + n: 0xAARRGGBB
    red,          // deng_audioedit_R
    green,        // deng_audioedit_G
    blue,         // deng_audioedit_B
    backgroundOff,  // Close_bkColor_btn: the background goes dark
};

// The record after the edit. A colour goes into the colour ColorTypeFlags names; a new
// foreground colour ends the rainbow (it would not show otherwise). Out-of-range values are
// clamped (mode to 0-6, components to 0-255).
AudioLightInfo applyAudioLightEdit(AudioLightInfo info, AudioLightControl control, long long value);

// The colour the page shows: the foreground while it is edited, else the background, as
// 0xFF000000 | R << 16 | G << 8 | B.
uint32_t shownAudioColour(const AudioLightInfo& info);

// Visualisation 3 (rings) uses neither colour.
inline bool audioModeUsesColours(int mode) { return mode != 3; }

}  // namespace vizor
