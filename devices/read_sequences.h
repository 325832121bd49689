#pragma once
// The read sequences the device panels run over a command channel: the full read at connection,
// the configuration read and the status poll. Results come back as plain structures; a failing
// step ends its sequence and its result code is returned (1 = success).

#include <array>
#include <cstdint>
#include <vector>

#include "transport/command_channel.h"

namespace vizor {

inline constexpr size_t kDeviceInfoLength = 34;
inline constexpr size_t kKeyImageLength = 512;
inline constexpr size_t kStatusBlockLength = 6;

// Where a device keeps its configuration record: `length` bytes at slot * `stride`.
struct ConfigRecordShape {
    size_t length;
    uint32_t stride;
};
inline constexpr ConfigRecordShape kMouseConfigShape{95, 128};
// The keyboard, the mouse pad and the headset's configuration interface read 34 bytes at p * 33.
inline constexpr ConfigRecordShape kShortConfigShape{34, 33};

// Which key table the full read fetches after the key layout.
enum class KeyTableKind { keyTable, keyByteTable };

struct FullReadResult {
    int result = kNoReply;
    std::array<uint8_t, kDeviceInfoLength> deviceInfo{};
    std::vector<uint8_t> keyLayout;  // kKeyImageLength bytes once read (3 * K meaningful)
    std::vector<uint8_t> keyTable;   // the key table (3 * K meaningful) or the key byte table (K)
    int keyCount() const { return deviceInfo[5]; }
};

struct ConfigReadResult {
    int result = kNoReply;
    uint8_t slot = 0;             // active profile slot of the device
    std::vector<uint8_t> record;  // the slot's record, empty unless read completely
};

struct StatusReadResult {
    int result = kNoReply;
    std::array<uint8_t, kStatusBlockLength> block{};  // as the device sent it
};

// Which failures end the full read: any step's, or only a refused data size (the keyboard
// carries on past a failed read with a zero-filled image).
enum class FullReadStops { atAnyFailure, atDataSizeOnly };

// BeginSequence (not checked); ReadDeviceInfo; data size 3 * K; ReadKeyLayout; the key table;
// EndSequence(1). In receiver mode a failed CheckReceiverLink first gives kReceiverNoDevice and
// sends nothing else. With atDataSizeOnly the images are always kKeyImageLength bytes (zeros
// where a read failed) and the result is the data size's.
FullReadResult readFull(CommandChannel& channel, KeyTableKind keys = KeyTableKind::keyTable,
                        FullReadStops stops = FullReadStops::atAnyFailure);

// BeginSequence, ReadDeviceInfo, EndSequence(1): what the mouse pad and the headset read at
// connection. Only the info block's result counts.
FullReadResult readIdentity(CommandChannel& channel);

// ReadConfig of 1 byte at 0 (the slot p), then the record at p * stride.
ConfigReadResult readConfiguration(CommandChannel& channel, ConfigRecordShape shape);

// CheckReceiverLink (receiver mode only), then ReadStatus of 6 bytes at 0.
StatusReadResult readStatusBlock(CommandChannel& channel);

}  // namespace vizor
