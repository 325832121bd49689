#pragma once
// The firmware side of the command protocol: a device's memory areas and how a device answers
// one 64-byte command packet. Pure logic; the simulator adds the bus, timing and faults.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "sim/simulator.h"

namespace vizor {

// Physical devices (the mouse is one device behind two plug points).
enum class SimDevice { mouse, mousePad, headset, keyboard };
inline constexpr SimDevice kAllDevices[] = {SimDevice::mouse, SimDevice::mousePad, SimDevice::headset,
                                            SimDevice::keyboard};
SimDevice deviceOf(SimModel model);
std::string_view deviceName(SimDevice device);  // "mouse", "mousepad", "headset", "keyboard"

struct DeviceMemory {
    std::map<SimArea, std::vector<uint8_t>> areas;  // areas the device lacks are absent
    std::vector<uint8_t>* find(SimArea area);
    const std::vector<uint8_t>* find(SimArea area) const;
};

// Factory contents of every area of the device.
DeviceMemory factoryMemory(SimDevice device);

inline constexpr size_t kPacketLength = 64;
inline constexpr uint8_t kCheckReceiverLinkCode = 0xAA;

struct FirmwareAnswer {
    std::vector<uint8_t> reply;  // 64 bytes
    bool changedMemory = false;  // a write command stored bytes
    bool persistent = false;     // ... into an area that outlives power-off (not the live light stream)
};

// The memory area a command code reads or writes; nothing for commands that are only acknowledged
// and for unknown codes. A chunk of such a command must lie inside the area.
std::optional<SimArea> commandArea(uint8_t code);

// The device's answer to one command packet (request[0] = report id 4).
FirmwareAnswer answerCommand(DeviceMemory& memory, std::span<const uint8_t, kPacketLength> request);

// The receiver's own answers: its link check, and 0xAA in byte 3 for anything it cannot
// pass on while the mouse is off or out of range.
std::vector<uint8_t> receiverLinkReply(std::span<const uint8_t, kPacketLength> request, bool linked);
std::vector<uint8_t> receiverNoDeviceReply(std::span<const uint8_t, kPacketLength> request);

}  // namespace vizor
