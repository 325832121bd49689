#pragma once
// The mouse's 95-byte configuration record: building it from the working state and reading the
// working state back from it. Bytes the host does not own are carried over from the last record.

#include <array>
#include <cstdint>
#include <span>

#include "devices/mouse_state.h"

namespace vizor {

inline constexpr size_t kMouseRecordSize = 95;
inline constexpr uint32_t kMouseRecordStride = 128;  // slot s lives at s * 128
inline constexpr int kMouseMaxBuiltinEffect = 12;    // indices from here name user modes

using MouseConfigRecord = std::array<uint8_t, kMouseRecordSize>;

// Byte positions inside the record.
namespace mouse_record {
inline constexpr size_t kProfileSlot = 0;
inline constexpr size_t kEffect = 1;
inline constexpr size_t kBrightness = 2;
inline constexpr size_t kSpeed = 3;
inline constexpr size_t kDirection = 4;
inline constexpr size_t kMultiColor = 5;
inline constexpr size_t kRed = 6;
inline constexpr size_t kReservedZero = 9;
inline constexpr size_t kPollingRate = 11;
inline constexpr size_t kActiveStage = 12;
inline constexpr size_t kLiftOffHeight = 13;
inline constexpr size_t kStages = 14;
inline constexpr size_t kStageSize = 9;
inline constexpr size_t kSleepTimeLow = 86;
inline constexpr size_t kSleepTimeHigh = 87;
inline constexpr size_t kDormancy = 88;  // 16-bit little-endian seconds
inline constexpr size_t kKeyDelay = 90;
inline constexpr size_t kMotionSync = 92;
inline constexpr size_t kLinearCalibration = 93;
inline constexpr size_t kRippleControl = 94;
}  // namespace mouse_record

// Record from the working state, starting from `last` (the record last read or written).
// `effectCodes` is the device code of each catalogue effect; `firstByte` goes to byte 0.
MouseConfigRecord encodeMouseRecord(const MouseConfigRecord& last, const MouseWorkingState& state,
                                    std::span<const int> effectCodes, uint8_t firstByte = 0);

// A record whose sleep bytes are both 0 would put the mouse to sleep at once: never sent.
bool mouseRecordMaySend(const MouseConfigRecord& record);

// Working state from a record read at `profileSlot`. Returns the record as kept (byte 0 = slot,
// byte 1 = effect index, byte 9 = 0). Settings outside the record stay as they were.
MouseConfigRecord decodeMouseRecord(const MouseConfigRecord& read, uint8_t profileSlot,
                                    std::span<const int> effectCodes, MouseWorkingState& state);

// Mappings between option indices and record bytes. Unknown values: nullopt-like -1.
int dormancySecondsForIndex(int index);   // -1: keep the previous bytes
int dormancyIndexForByte(uint8_t low);    // -1: keep the working index
int keyDelayCodeForIndex(int index);      // -1: keep the previous byte
int keyDelayIndexForCode(uint8_t code);   // unknown codes read as 0

MouseDpiStage stageFromBytes(std::span<const uint8_t, 9> bytes);
void stageToBytes(const MouseDpiStage& stage, std::span<uint8_t, 9> bytes);

}  // namespace vizor
