#pragma once
// The key table as the device stores it (3 bytes per key slot) built from a key list, and the
// key list read back from it. Macro assignments name a macro by its place in the macro list in
// the profile, but by a compact number (order of first use over the keys) on the device.

#include <cstdint>
#include <span>
#include <vector>

#include "profiles/key_record.h"

namespace vizor {
// A logical button the key layout does not hold.
inline constexpr int kNoKeySlot = 170;
}  // namespace vizor

namespace vizor::keys {

// The slot of key i, or -1 when it has none: kNoKeySlot, 255, at or beyond slotCount, or i
// beyond the map.
int slotOfKey(const std::vector<int>& keySlotMap, size_t key, int slotCount);

// Macros the keys use, in order of first use: keys with a slot whose current record is a macro
// assignment with a number below macroCount.
std::vector<int> collectUsedMacros(const std::vector<KeyAssignment>& keys, const std::vector<int>& keySlotMap,
                                   int macroCount, int slotCount);

struct KeyTableImage {
    std::vector<uint8_t> bytes;    // slotCount * 3
    std::vector<int> usedMacros;   // device macro slot j holds macro usedMacros[j]
};

// Starts from base (the device's own table; missing bytes are 0) and writes each key with a
// slot. A macro number at or above macroCount falls back to the key's default record.
KeyTableImage buildKeyTable(const std::vector<KeyAssignment>& keys, const std::vector<int>& keySlotMap,
                            int macroCount, int slotCount, std::span<const uint8_t> base);

// The profile's key list with each key that has a slot taken from the device's table. Compact
// macro numbers are mapped back through the first-use order of the profile's own keys; a number
// that order does not know keeps the profile's record.
std::vector<KeyAssignment> mergeDeviceKeys(const std::vector<KeyAssignment>& profileKeys,
                                           std::span<const uint8_t> deviceTable, const std::vector<int>& keySlotMap,
                                           int slotCount, int macroCount);

// Rewrites the keys for the deletion of macro m: keys on m return to their default record,
// keys on later macros move down by one. True when a key changed.
bool renumberForDeletedMacro(std::vector<KeyAssignment>& keys, int m);
// Whether a key's current record uses macro m.
bool usesMacro(const std::vector<KeyAssignment>& keys, int m);

}  // namespace vizor::keys
