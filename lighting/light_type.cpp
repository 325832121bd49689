/*
 * Maps a numeric device kind to its light type; any other kind gives none, and no kind yields
 * headsetLike or typeFive here.
 */
#include "lighting/light_type.h"

namespace vizor {

LightType lightTypeOfKind(int deviceKind) {
    switch (deviceKind) {
    case 1:
    case 9:
        return LightType::keyboard;
    case 2:
    case 6:
        return LightType::mouse;
    case 3:
        return LightType::mousePad;
    case 7:
        return LightType::headset;
    default:
        return LightType::none;
    }
}

}  // namespace vizor
