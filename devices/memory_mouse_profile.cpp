/*
 * Builds the in-memory mouse profile's defaults and keeps a saved copy and save count the same way
 * the keyboard's does.
 */
#include "devices/mouse_profile.h"

#include <iterator>

namespace vizor {

MemoryMouseProfile::Content MemoryMouseProfile::defaults() {
    Content c;
    const uint16_t dpis[kMouseStageCount] = {400, 800, 1600, 3200, 6400, 12800};
    for (uint16_t dpi : dpis)
        c.stages.push_back(MouseDpiStage{1, 0, dpi, dpi, 255, 0, 0});
    c.activeStage = 1;
    c.settings.set(MouseSetting::pointerSpeed, 10);
    c.settings.set(MouseSetting::wheelLines, 3);
    c.settings.set(MouseSetting::doubleClickTime, 500);
    c.settings.set(MouseSetting::sleepTimeLow, 0x2C);
    c.settings.set(MouseSetting::sleepTimeHigh, 0x01);
    c.settings.set(MouseSetting::dormancy, 1);
    // The factory assignments of the eleven logical buttons, as the delivered profile has them.
    const uint32_t keys[] = {0x100100, 0x100200, 0x100400, 0x101000, 0x100800, 0x130100,
                             0x130200, 0x130300, 0xA01B00, 0x169001, 0x147802};
    for (uint16_t i = 0; i < std::size(keys); ++i)
        c.keys.push_back({fromProfileValue(keys[i], i), fromProfileValue(keys[i], i)});
    return c;
}

MemoryMouseProfile::MemoryMouseProfile() : content_(defaults()), saved_(content_) {}

bool MemoryMouseProfile::resetToDefault() {
    content_ = defaults();
    return save();
}

bool MemoryMouseProfile::save() {
    saved_ = content_;
    ++saveCount_;
    return true;
}

void MemoryMouseProfile::storeDeviceKeys(std::span<const uint8_t> keyTable, const std::vector<int>& keySlotMap) {
    // Replaces the stored table and map whole; they are kept beside the content, not merged into
    // the key list.
    content_.deviceKeys.assign(keyTable.begin(), keyTable.end());
    content_.keySlotMap = keySlotMap;
}

}  // namespace vizor
