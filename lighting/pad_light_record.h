#pragma once
// The 21-byte light configuration record of the mouse pad and the headset: effect code,
// brightness, speed (4 - speed on the device), the colourful flag and the colour. Byte 4 is the
// device's own and keeps the value last read.

#include <array>
#include <cstdint>
#include <span>

#include "profiles/profile_records.h"

namespace vizor {

inline constexpr size_t kPadRecordSize = 21;
inline constexpr uint32_t kPadRecordStride = 64;  // slot s is written at s * 64
inline constexpr int kPadMaxBuiltinEffect = 9;     // indices from here send code(0)

using PadLightRecord = std::array<uint8_t, kPadRecordSize>;

namespace pad_record {
inline constexpr size_t kEffect = 1;
inline constexpr size_t kBrightness = 2;
inline constexpr size_t kSpeed = 3;
inline constexpr size_t kDeviceByte = 4;
inline constexpr size_t kMultiColor = 5;
inline constexpr size_t kRed = 6;
}  // namespace pad_record

// The copy that goes to the device: `working` holds the effect index and the speed level;
// `lastRead` gives byte 0 and byte 4 (and nothing else). Stored levels are clamped to 0-4.
PadLightRecord encodePadRecord(const PadLightRecord& working, std::span<const int> effectCodes);

// The working record from bytes read from the device (at least 21): the effect code becomes
// its catalogue index (a code the list lacks is kept), speed := 4 - byte 3.
PadLightRecord decodePadRecord(std::span<const uint8_t> read, std::span<const int> effectCodes);

// Working record <-> the profile's LightInfo (byte 4 of the record is not in LightInfo).
PadLightRecord padRecordFromLightInfo(const LightInfo& info, const PadLightRecord& previous);
LightInfo lightInfoFromPadRecord(const PadLightRecord& record, const LightInfo& previous);

}  // namespace vizor
