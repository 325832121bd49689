#pragma once
// The headset's active profile as the headset device uses it: its lights (as the mouse pad's)
// and its audio settings, in one profile document, so saving one part never drops the other.

#include "devices/light_profile.h"
#include "headset/headset_profile.h"

namespace vizor {

class HeadsetDeviceProfile : public LightProfile, public HeadsetProfile {
public:
    // Saves the whole document (lights and audio).
    bool save() override = 0;
};

}  // namespace vizor
