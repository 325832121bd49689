#pragma once
// The keyboard's profile: its system settings and the custom per-key colour groups.

#include <vector>

#include "profiles/basic_profile.h"

namespace vizor {

class CKeyboardProfiledata : public CBasicProfiledata {
public:
    KeyboardSystemStages readKeyboardSystem();
    void writeKeyboardSystem(const KeyboardSystemStages& record);

    // The first ledCount colours of group; missing groups and LEDs are created as zeros.
    // Groups are numbered by a byte: others read as zeros and are never written.
    std::vector<LedColor> readCustomLightColors(int group, int ledCount);
    void writeCustomLightColors(const std::vector<LedColor>& colors, int group);
    int readCustomLightGroup();
    void writeCustomLightGroup(int group);

private:
    KeyboardSystemStages keyboardSystem_{};
    std::vector<LedColor> customColors_;
    int customGroup_ = 0;
};

}  // namespace vizor
