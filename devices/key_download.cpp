/*
 * Builds the macro image for a key download from the library and sends it only when it fits the
 * device's capacity.
 */
#include "devices/key_download.h"

#include <algorithm>

#include "input/macro_event.h"

namespace vizor {

int writeMacroImage(MacroLibrary& macros, const std::vector<int>& usedMacros, uint64_t capacity,
                    const std::function<void(const std::vector<uint8_t>& image)>& send) {
    macros.reload();
    if (usedMacros.empty())
        return 0;
    std::vector<std::vector<MacroEvent>> blocks;
    std::vector<size_t> counts;
    for (int m : usedMacros) {
        // A macro index outside the library gives an empty block, so each device slot j still
        // lines up with usedMacros[j].
        blocks.push_back(m >= 0 && m < macros.count() ? macros.events(m) : std::vector<MacroEvent>{});
        counts.push_back(blocks.back().size());
    }
    const uint64_t total = eventImageSize(counts);
    // An image exactly equal to the capacity counts as too large. Example: total 520, capacity 512
    // gives (520 - 512) / 4 + 1 = 3, clamped to the int range.
    if (total >= capacity)
        return static_cast<int>(std::min<uint64_t>((total - capacity) / 4 + 1, 0x7FFFFFFF));
    const auto image = buildEventImage(blocks);
    if (!image)
        return -1;
    send(*image);
    return 0;
}

}  // namespace vizor
