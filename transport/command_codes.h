#pragma once
// Command codes of the device command set (byte 3 of a packet).

#include <cstdint>

namespace vizor::command {

enum Code : uint8_t {
    kBeginSequence = 0x01,
    kEndSequence = 0x02,
    kReadDeviceInfo = 0x03,
    kReadConfig = 0x05,
    kWriteConfig = 0x06,
    kReadKeyLayout = 0x07,
    kReadKeyTable = 0x08,
    kWriteKeyTable = 0x09,
    kReadProfileBlock = 0x0A,
    kWriteProfileBlock = 0x0B,
    kStreamLight = 0x12,
    kWriteMacroData = 0x15,
    kWriteRecoilData = 0x17,
    kReadStatus = 0x1A,
    kReadKeyByteTable = 0x1B,
    kEnableLightControl = 0x1C,
    kWriteAltKeyTable = 0x27,
    kCheckReceiverLink = 0xAA,
};

// Size of the device info block.
constexpr size_t kDeviceInfoSize = 34;

}  // namespace vizor::command
