/*
 * Finds where each UI key of the keyboard picture sits on a connected keyboard. Each UI key has a
 * fixed factory code. identifyKeyboardKeys matches that code against the three-byte codes the
 * keyboard reports for each key position and takes the light byte at the matching position.
 * uiKeyOfSlot maps a device position back to a UI key through the resulting slot map.
 */
#include "input/keyboard_ui_keys.h"

#include <algorithm>
#include <array>

namespace vizor::keys {
namespace {

// UI keys 0-125 are the keys of the picture; 18-20, 104 and 126-169 carry "no key" (0x20 0 0).
constexpr std::array<uint32_t, kKeyboardUiKeyCount> kFactoryCodes{
    0x200029, 0x20003A, 0x20003B, 0x20003C, 0x20003D, 0x20003E, 0x20003F, 0x200040,
    0x200041, 0x200042, 0x200043, 0x200044, 0x200045, 0x200046, 0x200047, 0x200048,
    0xA01B00, 0xA02400, 0x200000, 0x200000, 0x200000, 0x200035, 0x20001E, 0x20001F,
    0x200020, 0x200021, 0x200022, 0x200023, 0x200024, 0x200025, 0x200026, 0x200027,
    0x20002D, 0x20002E, 0x20002A, 0x200049, 0x20004A, 0x20004B, 0x200053, 0x200054,
    0x200055, 0x200056, 0x20002B, 0x200014, 0x20001A, 0x200008, 0x200015, 0x200017,
    0x20001C, 0x200018, 0x20000C, 0x200012, 0x200013, 0x20002F, 0x200030, 0x200031,
    0x20004C, 0x20004D, 0x20004E, 0x20005F, 0x200060, 0x200061, 0x200032, 0x200039,
    0x200004, 0x200016, 0x200007, 0x200009, 0x20000A, 0x20000B, 0x20000D, 0x20000E,
    0x20000F, 0x200033, 0x200034, 0x200028, 0x20005C, 0x20005D, 0x20005E, 0x20008A,
    0x20008B, 0x200090, 0x200091, 0x200088, 0x200200, 0x20001D, 0x20001B, 0x200006,
    0x200019, 0x200005, 0x200011, 0x200010, 0x200036, 0x200037, 0x200038, 0x202000,
    0x200052, 0x200059, 0x20005A, 0x20005B, 0x200087, 0x200089, 0x200064, 0x200085,
    0x200000, 0x200100, 0x200800, 0x200400, 0x20002C, 0x204000, 0xA00100, 0x200065,
    0x201000, 0x200050, 0x200051, 0x20004F, 0x200062, 0x200063, 0x200058, 0x200057,
    0xD0A201, 0xD0A202, 0xD0A203, 0xD0A204, 0xD0A205, 0x208000, 0x200000, 0x200000,
    0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000,
    0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000,
    0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000,
    0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000,
    0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000, 0x200000,
    0x200000, 0x200000,
};

}  // namespace

// A span over all 170 factory codes, in UI key order.
std::span<const uint32_t> keyboardFactoryCodes() { return kFactoryCodes; }

KeyboardKeyMaps identifyKeyboardKeys(std::span<const uint8_t> layout, std::span<const uint8_t> lightBytes,
                                     int keyCount) {
    // Both maps start at kNoPosition, which remains for any UI key whose code no position reports.
    KeyboardKeyMaps maps{std::vector<int>(kKeyboardUiKeyCount, kNoPosition),
                         std::vector<int>(kKeyboardUiKeyCount, kNoPosition)};
    // Each position takes three layout bytes, so a 10-byte layout gives at most 3 positions; a
    // negative keyCount counts as 0.
    const size_t positions = std::min<size_t>(static_cast<size_t>(std::max(keyCount, 0)), layout.size() / 3);
    for (size_t i = 0; i < kFactoryCodes.size(); ++i) {
        const uint32_t code = kFactoryCodes[i];
        for (size_t k = 0; k < positions; ++k) {
            // The bytes are read big-endian as type, param1, param2: 0x20 0x00 0x29 makes
            // 0x200029, the code of UI key 0.
            const uint32_t at = uint32_t{layout[3 * k]} << 16 | uint32_t{layout[3 * k + 1]} << 8 | layout[3 * k + 2];
            if (at != code)
                continue;
            // The first matching position wins, so UI keys that share a code, such as the 0x200000
            // "no key" ones, all take the same first position that reports it.
            maps.slot[i] = static_cast<int>(k);
            // A light byte of 170 or more names no LED: using it would write past the frame.
            if (k < lightBytes.size() && lightBytes[k] < kLightPositions)
                maps.light[i] = lightBytes[k];
            break;
        }
    }
    return maps;
}

int uiKeyOfSlot(const std::vector<int>& slotMap, int slot) {
    // Negative slots and kNoPosition are refused, because searching for 255 would return the first
    // UI key that is absent from the keyboard. When several UI keys share a slot, the
    // lowest-numbered one is returned.
    if (slot < 0 || slot >= kNoPosition)
        return -1;
    const auto it = std::find(slotMap.begin(), slotMap.end(), slot);
    return it == slotMap.end() ? -1 : static_cast<int>(it - slotMap.begin());
}

}  // namespace vizor::keys
