/*
 * Converts between the profile's key list and the device's key table, where key i sits at slot
 * keySlotMap[i] in bytes 3s to 3s+2. buildKeyTable writes the slotted keys over a copy of the
 * device's table and swaps macro numbers for compact first-use numbers. mergeDeviceKeys maps those
 * numbers back through collectUsedMacros of the profile's keys, so both calls need the same keys,
 * map and macroCount.
 */
#include "input/key_table_image.h"

#include <algorithm>

#include "input/key_tables.h"

namespace vizor::keys {
namespace {

constexpr int kUnusedSlot = 255;

// Returns macro's position in used, appending it first if it is new. For example, keys on macros
// 7, 2, 7 get compact numbers 0, 1, 0, and used becomes {7, 2}.
int compactNumber(std::vector<int>& used, int macro) {
    auto it = std::find(used.begin(), used.end(), macro);
    if (it != used.end())
        return static_cast<int>(it - used.begin());
    used.push_back(macro);
    return static_cast<int>(used.size()) - 1;
}

}  // namespace

int slotOfKey(const std::vector<int>& keySlotMap, size_t key, int slotCount) {
    if (key >= keySlotMap.size())
        return -1;
    const int s = keySlotMap[key];
    // Negative entries, kNoKeySlot, kUnusedSlot and slots past the table all count as no slot.
    if (s < 0 || s == kNoKeySlot || s == kUnusedSlot || s >= slotCount)
        return -1;
    return s;
}

std::vector<int> collectUsedMacros(const std::vector<KeyAssignment>& keys, const std::vector<int>& keySlotMap,
                                   int macroCount, int slotCount) {
    std::vector<int> used;
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyRecord& r = keys[i].current;
        if (slotOfKey(keySlotMap, i, slotCount) >= 0 && isMacroType(r.type) && r.param1 < macroCount)
            compactNumber(used, r.param1);
    }
    return used;
}

KeyTableImage buildKeyTable(const std::vector<KeyAssignment>& keys, const std::vector<int>& keySlotMap,
                            int macroCount, int slotCount, std::span<const uint8_t> base) {
    KeyTableImage out;
    // A negative slotCount gives an empty table. Base bytes beyond slotCount * 3 are dropped, and
    // a short base leaves the remaining bytes at 0.
    out.bytes.assign(static_cast<size_t>(std::max(slotCount, 0)) * 3, 0);
    std::copy_n(base.begin(), std::min(base.size(), out.bytes.size()), out.bytes.begin());
    for (size_t i = 0; i < keys.size(); ++i) {
        const int s = slotOfKey(keySlotMap, i, slotCount);
        if (s < 0)
            continue;
        KeyRecord r = keys[i].current;
        if (isMacroType(r.type)) {
            // Macros below macroCount get their compact number. Others take the whole factory
            // record, which replaces the type as well.
            if (r.param1 < macroCount)
                r.param1 = static_cast<uint8_t>(compactNumber(out.usedMacros, r.param1));
            else
                r = keys[i].factory;
        }
        // Keys sharing a slot overwrite each other, so the later key in the list wins.
        const size_t at = 3 * static_cast<size_t>(s);
        out.bytes[at] = r.type;
        out.bytes[at + 1] = r.param1;
        out.bytes[at + 2] = r.param2;
    }
    return out;
}

std::vector<KeyAssignment> mergeDeviceKeys(const std::vector<KeyAssignment>& profileKeys,
                                           std::span<const uint8_t> deviceTable, const std::vector<int>& keySlotMap,
                                           int slotCount, int macroCount) {
    const std::vector<int> order = collectUsedMacros(profileKeys, keySlotMap, macroCount, slotCount);
    std::vector<KeyAssignment> out = profileKeys;
    for (size_t i = 0; i < out.size(); ++i) {
        const int s = slotOfKey(keySlotMap, i, slotCount);
        // A slot whose three bytes lie past the device table's end keeps the profile's record.
        if (s < 0 || 3 * static_cast<size_t>(s) + 2 >= deviceTable.size())
            continue;
        KeyRecord device = out[i].current;
        const size_t at = 3 * static_cast<size_t>(s);
        device.type = deviceTable[at];
        device.param1 = deviceTable[at + 1];
        device.param2 = deviceTable[at + 2];
        if (isMacroType(device.type)) {
            if (device.param1 >= order.size())
                continue;  // the profile does not know this compact number: keep its own record
            // Compact number j maps back to order[j]; with order {7, 2}, device number 1 becomes
            // macro 2.
            device.param1 = static_cast<uint8_t>(order[device.param1]);
        }
        out[i].current = device;
    }
    return out;
}

bool renumberForDeletedMacro(std::vector<KeyAssignment>& keys, int m) {
    bool changed = false;
    for (KeyAssignment& k : keys) {
        if (!isMacroType(k.current.type))
            continue;
        if (k.current.param1 == m) {
            // keyIndex is saved and restored around copying the factory record, so the key keeps
            // its own index.
            const uint16_t index = k.current.keyIndex;
            k.current = k.factory;
            k.current.keyIndex = index;
            changed = true;
        } else if (k.current.param1 > m) {
            --k.current.param1;
            changed = true;
        }
    }
    return changed;
}

bool usesMacro(const std::vector<KeyAssignment>& keys, int m) {
    return std::any_of(keys.begin(), keys.end(),
                       [m](const KeyAssignment& k) { return isMacroType(k.current.type) && k.current.param1 == m; });
}

}  // namespace vizor::keys
