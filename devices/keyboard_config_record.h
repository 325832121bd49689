#pragma once
// The keyboard's 34-byte configuration record: its light bytes and its four settings bytes,
// built from the profile's light record and settings over the last record read, and read back.

#include <array>
#include <cstdint>
#include <span>

#include "lighting/effect_catalogue.h"
#include "profiles/profile_records.h"

namespace vizor {

inline constexpr size_t kKeyboardRecordSize = 34;
inline constexpr uint32_t kKeyboardRecordStride = 33;  // slot s lives at s * 33
// Effects whose frames the host computes and streams; the keyboard is told "host frames".
inline constexpr int kAudioEffect = 29;
inline constexpr int kExternalColourEffect = 30;
inline constexpr uint8_t kHostFramesCode = 0xFE;
inline constexpr int kCustomEffect = 20;

using KeyboardConfigRecord = std::array<uint8_t, kKeyboardRecordSize>;

namespace keyboard_record {
inline constexpr size_t kProfileSlot = 0;
inline constexpr size_t kEffect = 1;
inline constexpr size_t kBrightness = 2;
inline constexpr size_t kSpeed = 3;
inline constexpr size_t kDirection = 4;
inline constexpr size_t kMultiColor = 5;
inline constexpr size_t kRed = 6;
inline constexpr size_t kGreen = 7;
inline constexpr size_t kBlue = 8;
inline constexpr size_t kZero16 = 16;
inline constexpr size_t kZzccMode = 18;
inline constexpr size_t kWFlag = 19;
inline constexpr size_t kKey6Flag = 20;
inline constexpr size_t kWinFlag = 21;
inline constexpr size_t kPollingRate = 22;
inline constexpr size_t kCustomGroup = 25;
}  // namespace keyboard_record

// The record to send: bytes the host does not own come from `lastRecord`; byte 0 is 0.
KeyboardConfigRecord encodeKeyboardRecord(const KeyboardConfigRecord& lastRecord, const LightInfo& light,
                                          const KeyboardSystemStages& settings, const EffectCatalogue& catalogue);

// The light record read back: the effect code becomes its catalogue index (a code the list lacks
// is kept, 0xFE keeps `current`'s effect), speed := 4 - byte 3. Bytes 8-10 and 13 stay `current`'s.
LightInfo decodeKeyboardLight(std::span<const uint8_t, kKeyboardRecordSize> record, const LightInfo& current,
                              const EffectCatalogue& catalogue);

// Key6Flag, WFlag and WinFlag from the record; Repeat, RepeatDelay and PollingRate stay `current`'s.
KeyboardSystemStages decodeKeyboardSettings(std::span<const uint8_t, kKeyboardRecordSize> record,
                                            const KeyboardSystemStages& current);

}  // namespace vizor
