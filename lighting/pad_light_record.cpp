/*
 * Converts the 21-byte record between its device form (effect code, inverted speed) and its
 * working form (catalogue index, speed level 0-4). It also copies the working fields to and from
 * the profile's LightInfo. For codes in the list and levels 0-4, decode undoes encode.
 */
#include "lighting/pad_light_record.h"

#include <algorithm>

namespace vizor {
namespace {

using namespace pad_record;

// Clamping keeps 4 - level from underflowing: a stored 9 becomes 4, which is then sent as speed 0.
uint8_t level(uint8_t stored) { return std::min<uint8_t>(stored, 4); }

// With codes {10, 20, 30}, index 2 sends 30, while index 5 or -1 sends 10; index 9 sends 10 even
// when the list is longer.
uint8_t codeFor(int index, std::span<const int> codes) {
    if (codes.empty())
        return 0;
    // Indices past the pad's own effects, and any the list lacks, send the first code.
    const size_t position =
        index < 0 || index >= kPadMaxBuiltinEffect || static_cast<size_t>(index) >= codes.size()
            ? 0
            : static_cast<size_t>(index);
    return static_cast<uint8_t>(codes[position]);
}

}  // namespace

PadLightRecord encodePadRecord(const PadLightRecord& working, std::span<const int> effectCodes) {
    PadLightRecord r = working;
    r[kEffect] = codeFor(working[kEffect], effectCodes);
    r[kBrightness] = level(working[kBrightness]);
    r[kSpeed] = static_cast<uint8_t>(4 - level(working[kSpeed]));
    return r;
}

PadLightRecord decodePadRecord(std::span<const uint8_t> read, std::span<const int> effectCodes) {
    PadLightRecord r{};
    // A short read leaves the remaining bytes zero, and bytes past 21 are ignored.
    std::copy_n(read.begin(), std::min(read.size(), r.size()), r.begin());
    // A linear search, so with duplicate codes the first position wins.
    const auto it = std::find(effectCodes.begin(), effectCodes.end(), static_cast<int>(r[kEffect]));
    if (it != effectCodes.end())
        r[kEffect] = static_cast<uint8_t>(it - effectCodes.begin());
    // Device byte 1 becomes level 3, and an out-of-range byte 7 clamps to 4 and becomes level 0.
    r[kSpeed] = static_cast<uint8_t>(4 - level(r[kSpeed]));
    return r;
}

// Bytes 0, 4 and 9-20 are not in LightInfo and come unchanged from `previous`.
PadLightRecord padRecordFromLightInfo(const LightInfo& info, const PadLightRecord& previous) {
    PadLightRecord r = previous;
    r[kEffect] = info.selectItem;
    r[kBrightness] = info.light;
    r[kSpeed] = info.speed;
    r[kMultiColor] = info.multiColor;
    r[kRed] = info.red;
    r[kRed + 1] = info.green;
    r[kRed + 2] = info.blue;
    return r;
}

LightInfo lightInfoFromPadRecord(const PadLightRecord& record, const LightInfo& previous) {
    LightInfo info = previous;
    info.selectItem = record[kEffect];
    info.light = record[kBrightness];
    info.speed = record[kSpeed];
    info.multiColor = record[kMultiColor];
    info.red = record[kRed];
    info.green = record[kRed + 1];
    info.blue = record[kRed + 2];
    return info;
}

}  // namespace vizor
