/*
 * Checks DPI values against the allowed set and picks a monitor's DPI.
 */
#include "app/ui_scale.h"

#include <algorithm>

namespace vizor {

bool isAllowedDpi(int dpi) {
    return std::find(kAllowedDpis.begin(), kAllowedDpis.end(), dpi) != kAllowedDpis.end();
}

int checkedDpi(int dpi) {
    return isAllowedDpi(dpi) ? dpi : kBaseDpi;
}

int dpiForMonitor(int width, int height) {
    // Both sizes must be exceeded: 1920×1080 gives 144, but 1920×960 gives 96.
    return (width > 1500 && height > 960) ? 144 : 96;
}

}  // namespace vizor
