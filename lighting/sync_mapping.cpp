/*
 * Translates between shared effects and per-type effect indices through one table. Its rows follow
 * SharedEffect's numeric order, and its columns are keyboard, mouse, and pad and headset. Types
 * without a column map to nothing.
 */
#include "lighting/sync_mapping.h"

#include <array>

namespace vizor {
namespace {

// Columns: keyboard, mouse, mouse pad and headset. Row = shared effect.
constexpr std::array<std::array<int, 3>, kSharedEffectCount> kMapping{{
    {5, 2, 2},
    {6, 3, 3},
    {23, 4, 4},
    {4, 1, 1},
    {28, 10, 8},
}};

int column(LightType type) {
    switch (type) {
    case LightType::keyboard:
        return 0;
    case LightType::mouse:
        return 1;
    case LightType::mousePad:
    case LightType::headsetLike:
    case LightType::headset:
        return 2;
    default:
        return -1;
    }
}

}  // namespace

// Reverse lookup: mouse index 3 gives row 1, and keyboard index 24 gives nullopt because no row
// lists it.
std::optional<SharedEffect> sharedEffectOf(LightType type, int effectIndex) {
    const int c = column(type);
    if (c < 0)
        return std::nullopt;
    for (size_t e = 0; e < kMapping.size(); ++e)
        if (kMapping[e][static_cast<size_t>(c)] == effectIndex)
            return static_cast<SharedEffect>(e);
    return std::nullopt;
}

int effectIndexFor(LightType type, SharedEffect effect) {
    const int c = column(type);
    if (c < 0)
        return -1;
    // Forward lookup: row 4 gives keyboard index 28 and pad index 8.
    return kMapping[static_cast<size_t>(effect)][static_cast<size_t>(c)];
}

}  // namespace vizor
