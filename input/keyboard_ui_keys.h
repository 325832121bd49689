#pragma once
// The keyboard's UI keys (one key button per key on its picture) and how they are found on a
// connected keyboard: each UI key is known by its factory assignment, which the keyboard reports
// for each of its own key positions in the key layout.

#include <cstdint>
#include <span>
#include <vector>

namespace vizor::keys {

inline constexpr int kKeyboardUiKeyCount = 170;
// No device position or no light position.
inline constexpr int kNoPosition = 255;
// Light positions of the per-key frame are 0 ... 169; 170 and above are no LED.
inline constexpr int kLightPositions = 170;

// Factory assignment of each UI key as type << 16 | param1 << 8 | param2.
std::span<const uint32_t> keyboardFactoryCodes();

struct KeyboardKeyMaps {
    std::vector<int> slot;   // UI key -> device key position, kNoPosition: not on this keyboard
    std::vector<int> light;  // UI key -> light position, kNoPosition: none
};

// Every UI key takes the first position k < keyCount whose layout bytes equal its factory code;
// its light position is byte k of the light bytes when that byte is a real light position.
// Positions beyond either image are not looked at.
KeyboardKeyMaps identifyKeyboardKeys(std::span<const uint8_t> layout, std::span<const uint8_t> lightBytes,
                                     int keyCount);

// The UI key at device position `slot`, or -1.
int uiKeyOfSlot(const std::vector<int>& slotMap, int slot);

}  // namespace vizor::keys
