/*
 * Simulates device firmware that answers command packets against a DeviceMemory. answerCommand
 * looks up the code in byte 3 of the request. Unknown codes get an echo with error status and
 * acknowledge codes an echo with OK. Read and write codes move up to kMaxChunk bytes between
 * memory and the packet, with byte 4 as the length and bytes 5-6 as a little-endian offset. Every
 * reply, the receiver replies included, is finished by fillChecksum after all its other bytes are
 * set.
 */
#include "sim/firmware.h"

#include <algorithm>
#include <array>

namespace vizor {

namespace {

constexpr uint8_t kStatusOk = 0x00;
constexpr uint8_t kStatusError = 0xFF;
// The largest length a read or write may carry; data starts at byte 8 of the packet.
constexpr size_t kMaxChunk = 56;

// acknowledge replies OK and leaves memory alone, and commandArea reports no area for it.
enum class Access { acknowledge, read, write };

struct CommandRule {
    uint8_t code;
    Access access;
    SimArea area;
    bool persistent;  // writes survive power-off
};

// What each command code does on the device side.
constexpr std::array<CommandRule, 17> kCommandRules{{
    {0x01, Access::acknowledge, SimArea::deviceInfo, false},
    {0x02, Access::acknowledge, SimArea::deviceInfo, false},
    {0x03, Access::read, SimArea::deviceInfo, false},
    {0x05, Access::read, SimArea::config, false},
    {0x06, Access::write, SimArea::config, true},
    {0x07, Access::read, SimArea::keyLayout, false},
    {0x08, Access::read, SimArea::keyTable, false},
    {0x09, Access::write, SimArea::keyTable, true},
    {0x0A, Access::read, SimArea::profileBlocks, false},
    {0x0B, Access::write, SimArea::profileBlocks, true},
    {0x12, Access::write, SimArea::light, false},
    {0x15, Access::write, SimArea::macro, true},
    {0x17, Access::write, SimArea::recoil, true},
    {0x1A, Access::read, SimArea::status, false},
    {0x1B, Access::read, SimArea::keyByteTable, false},
    {0x1C, Access::acknowledge, SimArea::deviceInfo, false},
    {0x27, Access::write, SimArea::altKeyTable, true},
}};

// Codes in kCommandRules are distinct, so the first match is the only one.
const CommandRule* findRule(uint8_t code) {
    for (const CommandRule& r : kCommandRules)
        if (r.code == code) return &r;
    return nullptr;
}

// A reply echoes report id, command code, length and offset; the checksum is filled in as the
// host computes it, although the host does not check it.
std::vector<uint8_t> echo(std::span<const uint8_t, kPacketLength> request, uint8_t status) {
    std::vector<uint8_t> reply(kPacketLength, 0);
    reply[0] = request[0];
    // Copies bytes 3-6: command code, length and the two offset bytes. Bytes 1-2 stay zero for
    // fillChecksum, and the data bytes stay zero unless a read fills them.
    std::copy(request.begin() + 3, request.begin() + 7, reply.begin() + 3);
    reply[7] = status;
    return reply;
}

// Sums byte 3 to the end, status and data included, and stores the 16-bit total low byte first.
// Example: code 0x03, length 2, offset 0, status 0 and data 0x01 0x07 sum to 0x0D, so bytes 1-2
// become 0x0D 0x00. Any later change to the packet needs a new call.
void fillChecksum(std::vector<uint8_t>& packet) {
    unsigned sum = 0;
    for (size_t i = 3; i < kPacketLength; ++i) sum += packet[i];
    packet[1] = static_cast<uint8_t>(sum);
    packet[2] = static_cast<uint8_t>(sum >> 8);
}

}  // namespace

// Cable and receiver mice share one simulated device and memory layout; the final return only
// covers values outside the enum.
SimDevice deviceOf(SimModel model) {
    switch (model) {
    case SimModel::mouseCable:
    case SimModel::mouseReceiver: return SimDevice::mouse;
    case SimModel::mousePad: return SimDevice::mousePad;
    case SimModel::headset: return SimDevice::headset;
    case SimModel::keyboard: return SimDevice::keyboard;
    }
    return SimDevice::mouse;
}

std::string_view deviceName(SimDevice device) {
    // Indexed by the SimDevice value, so this order must follow the enum.
    static constexpr std::string_view names[] = {"mouse", "mousepad", "headset", "keyboard"};
    return names[static_cast<size_t>(device)];
}

// Returns nullptr when the device has no such area; the mouse pad's factory memory, for example,
// has no key table.
std::vector<uint8_t>* DeviceMemory::find(SimArea area) {
    auto it = areas.find(area);
    return it == areas.end() ? nullptr : &it->second;
}

const std::vector<uint8_t>* DeviceMemory::find(SimArea area) const {
    auto it = areas.find(area);
    return it == areas.end() ? nullptr : &it->second;
}

// Acknowledge codes and unknown codes give no area.
std::optional<SimArea> commandArea(uint8_t code) {
    for (const CommandRule& r : kCommandRules)
        if (r.code == code && r.access != Access::acknowledge) return r.area;
    return std::nullopt;
}

FirmwareAnswer answerCommand(DeviceMemory& memory, std::span<const uint8_t, kPacketLength> request) {
    FirmwareAnswer answer;
    const CommandRule* rule = findRule(request[3]);
    if (!rule) {
        answer.reply = echo(request, kStatusError);
        fillChecksum(answer.reply);
        return answer;
    }
    answer.reply = echo(request, kStatusOk);
    if (rule->access != Access::acknowledge) {
        size_t length = request[4];
        // Example: bytes 5 and 6 of 0x00 and 0x02 give offset 512.
        size_t offset = request[5] | (size_t{request[6]} << 8);
        std::vector<uint8_t>* area = memory.find(rule->area);
        // A missing area, a length over kMaxChunk or a range past the area's end gives error
        // status while still echoing the request, and memory is not touched. For example, offset
        // 250 with length 8 on a 256-byte config area reaches 258 and fails.
        if (!area || length > kMaxChunk || offset + length > area->size()) {
            answer.reply[7] = kStatusError;
        } else if (rule->access == Access::read) {
            std::copy_n(area->begin() + static_cast<long>(offset), length, answer.reply.begin() + 8);
        } else {
            std::copy_n(request.begin() + 8, length, area->begin() + static_cast<long>(offset));
            // A zero-length write succeeds but reports no change, so nothing is marked as
            // persistent.
            answer.changedMemory = length > 0;
            answer.persistent = answer.changedMemory && rule->persistent;
        }
    }
    fillChecksum(answer.reply);
    return answer;
}

std::vector<uint8_t> receiverLinkReply(std::span<const uint8_t, kPacketLength> request, bool linked) {
    std::vector<uint8_t> reply = echo(request, kStatusOk);
    // The link state goes in the first data byte.
    reply[8] = linked ? 0xFF : 0x00;
    fillChecksum(reply);
    return reply;
}

std::vector<uint8_t> receiverNoDeviceReply(std::span<const uint8_t, kPacketLength> request) {
    std::vector<uint8_t> reply = echo(request, kStatusOk);
    // Replaces the echoed code, so the reply answers as kCheckReceiverLinkCode whatever the
    // request asked.
    reply[3] = kCheckReceiverLinkCode;
    fillChecksum(reply);
    return reply;
}

}  // namespace vizor
