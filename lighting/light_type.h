#pragma once
// The light type a device panel carries (from its device kind): it selects the parameter
// table, the same-mode mapping and the preview engine.

#include <cstdint>

namespace vizor {

enum class LightType : int { none = 0, keyboard = 1, mouse = 2, mousePad = 3, headsetLike = 4, typeFive = 5, headset = 7 };

// Device kind number (1/9 keyboard, 2/6 mouse, 3 mouse pad, 7 headset) to light type.
LightType lightTypeOfKind(int deviceKind);

}  // namespace vizor
