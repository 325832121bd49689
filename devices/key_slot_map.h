#pragma once
// Which device key slot holds each of the mouse's eleven logical buttons, found by the code
// each button carries in the key layout image.

#include <cstdint>
#include <span>
#include <vector>

#include "input/key_table_image.h"

namespace vizor {

inline constexpr int kMouseLogicalButtons = 11;

// Entry b is the slot of logical button b, or kNoKeySlot. The map covers max(keyCount, 11)
// entries; slots are searched below keyCount and within the image only.
std::vector<int> buildKeySlotMap(std::span<const uint8_t> keyLayout, int keyCount);

}  // namespace vizor
