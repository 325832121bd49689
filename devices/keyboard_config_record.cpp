/*
 * Converts between the keyboard's 34-byte configuration record and the profile's light info and
 * settings. Each direction starts from a copy of its base (the last record, or the current values)
 * and overwrites only the fields it owns.
 */
#include "devices/keyboard_config_record.h"

#include <algorithm>

namespace vizor {
namespace {

constexpr uint8_t kMaxLevel = 4;

// Clamps to 0..4; for example 7 becomes 4.
uint8_t level(uint8_t value) { return std::min(value, kMaxLevel); }

}  // namespace

KeyboardConfigRecord encodeKeyboardRecord(const KeyboardConfigRecord& lastRecord, const LightInfo& light,
                                          const KeyboardSystemStages& settings, const EffectCatalogue& catalogue) {
    using namespace keyboard_record;
    KeyboardConfigRecord out = lastRecord;
    out[kProfileSlot] = 0;
    const int code = catalogue.codeOf(light.selectItem);
    // Both host-computed effects go out as kHostFramesCode. Decoding that code keeps the current
    // effect, so the choice survives a read-back.
    out[kEffect] = code == kAudioEffect || code == kExternalColourEffect ? kHostFramesCode : static_cast<uint8_t>(code);
    out[kBrightness] = level(light.light);
    // Speed is inverted. Speed 1 is sent as 3; speed 9 is first clamped to 4 and is sent as 0.
    out[kSpeed] = static_cast<uint8_t>(kMaxLevel - level(light.speed));
    out[kDirection] = light.fx;
    out[kMultiColor] = light.multiColor;
    out[kRed] = light.red;
    out[kGreen] = light.green;
    out[kBlue] = light.blue;
    // Byte 16 is always cleared, whatever lastRecord held.
    out[kZero16] = 0;
    out[kZzccMode] = light.zzccLedMode;
    out[kCustomGroup] = light.customGroup;
    out[kWFlag] = static_cast<uint8_t>(settings.wFlag);
    out[kKey6Flag] = static_cast<uint8_t>(settings.key6Flag);
    out[kWinFlag] = static_cast<uint8_t>(settings.winFlag);
    // The polling rate is sent, but decodeKeyboardSettings leaves it as current's.
    out[kPollingRate] = static_cast<uint8_t>(settings.pollingRate);
    return out;
}

LightInfo decodeKeyboardLight(std::span<const uint8_t, kKeyboardRecordSize> record, const LightInfo& current,
                              const EffectCatalogue& catalogue) {
    using namespace keyboard_record;
    LightInfo out = current;
    const uint8_t code = record[kEffect];
    if (code != kHostFramesCode) {
        const int index = catalogue.indexOfCode(code);
        // A code the catalogue lacks is stored raw as the selected item.
        out.selectItem = index >= 0 ? static_cast<uint8_t>(index) : code;
    }
    // Brightness is taken as read, without the clamp used when encoding.
    out.light = record[kBrightness];
    // The inverse of the encoding: byte 3 gives speed 1, and a byte above 4 is clamped to 4 first,
    // giving 0.
    out.speed = static_cast<uint8_t>(kMaxLevel - level(record[kSpeed]));
    out.fx = record[kDirection];
    out.multiColor = record[kMultiColor];
    out.red = record[kRed];
    out.green = record[kGreen];
    out.blue = record[kBlue];
    out.zzccLedMode = record[kZzccMode];
    out.customGroup = record[kCustomGroup];
    return out;
}

KeyboardSystemStages decodeKeyboardSettings(std::span<const uint8_t, kKeyboardRecordSize> record,
                                            const KeyboardSystemStages& current) {
    using namespace keyboard_record;
    KeyboardSystemStages out = current;
    out.key6Flag = record[kKey6Flag];
    out.wFlag = record[kWFlag];
    out.winFlag = record[kWinFlag];
    return out;
}

}  // namespace vizor
