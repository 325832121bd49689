/*
 * Finds the device key slot of each of the eleven logical mouse buttons by matching the button's
 * fixed three-byte code against each three-byte entry of the key layout image.
 */
#include "devices/key_slot_map.h"

#include <algorithm>
#include <array>

namespace vizor {
namespace {

using ButtonCode = std::array<uint8_t, 3>;

constexpr std::array<ButtonCode, kMouseLogicalButtons> kButtonCodes{{
    {0x10, 0x01, 0x00},
    {0x10, 0x02, 0x00},
    {0x10, 0x04, 0x00},
    {0x10, 0x10, 0x00},
    {0x10, 0x08, 0x00},
    {0x13, 0x01, 0x00},
    {0x13, 0x02, 0x00},
    {0x13, 0x03, 0x00},
    {0xA0, 0x1B, 0x00},
    {0x16, 0x90, 0x01},
    {0x14, 0x78, 0x02},
}};

}  // namespace

std::vector<int> buildKeySlotMap(std::span<const uint8_t> keyLayout, int keyCount) {
    // At least eleven entries so every button has one; entries with no match, and any beyond
    // eleven, stay kNoKeySlot.
    std::vector<int> map(static_cast<size_t>(std::max(keyCount, kMouseLogicalButtons)), kNoKeySlot);
    // Example: keyCount 20 with a 45-byte image searches only slots 0 to 14.
    const int searchable = std::min(keyCount, static_cast<int>(keyLayout.size() / 3));
    for (int b = 0; b < kMouseLogicalButtons; ++b) {
        const ButtonCode& code = kButtonCodes[static_cast<size_t>(b)];
        for (int k = 0; k < searchable; ++k) {
            if (std::equal(code.begin(), code.end(), keyLayout.begin() + 3 * k)) {
                map[static_cast<size_t>(b)] = k;
                // The first matching slot wins when a code appears more than once.
                break;
            }
        }
    }
    return map;
}

}  // namespace vizor
