#pragma once
// Same mode: the five effects every kind of device can show together, and each kind's effect
// index for them.

#include <optional>

#include "lighting/light_type.h"

namespace vizor {

enum class SharedEffect : int { breathing = 0, staticColour = 1, blink = 2, spectrum = 3, off = 4 };
inline constexpr int kSharedEffectCount = 5;

// The shared effect of (light type, effect index); none for other indices.
std::optional<SharedEffect> sharedEffectOf(LightType type, int effectIndex);
// The effect index of `effect` on a device of light type `type` (-1: the type has none).
int effectIndexFor(LightType type, SharedEffect effect);

}  // namespace vizor
