/*
 * Builds and reads the fixed 64-byte command packets, sums them for the checksum and turns an
 * exchange result plus a reply into one result code; seal() has to run after every other field is
 * set.
 */
#include "transport/command_packet.h"

#include <algorithm>
#include <cstring>

#include "transport/result_codes.h"

namespace vizor {

CommandPacket CommandPacket::fromBytes(const uint8_t* data, size_t length)
{
    CommandPacket packet;
    // Zeroes all bytes, including the report id the constructor put in byte 0, so byte 0 is only
    // set if data supplies it.
    packet.bytes_.fill(0);
    if (data)
        std::memcpy(packet.bytes_.data(), data, std::min(length, kSize));
    return packet;
}

void CommandPacket::setOffset(uint16_t offset)
{
    bytes_[kOffsetLow] = uint8_t(offset & 0xFF);
    bytes_[kOffsetHigh] = uint8_t(offset >> 8);
}

void CommandPacket::setPayload(const uint8_t* data, size_t length)
{
    if (data)
        std::memcpy(bytes_.data() + kPayload, data, std::min(length, kMaxPayload));
}

void CommandPacket::seal()
{
    const uint16_t sum = packetChecksum(bytes_.data());
    bytes_[kChecksumLow] = uint8_t(sum & 0xFF);
    bytes_[kChecksumHigh] = uint8_t(sum >> 8);
}

uint16_t packetChecksum(const uint8_t* packet64)
{
    unsigned sum = 0;
    // Starts at the code byte, so the report id and the checksum bytes are left out; a packet with
    // only code 0x03 set sums to 0x0003.
    for (size_t i = CommandPacket::kCode; i < CommandPacket::kSize; ++i)
        sum += packet64[i];
    return uint16_t(sum);
}

int replyResult(int exchangeResult, const uint8_t* reply, size_t bytesRead, size_t payloadNeeded)
{
    if (exchangeResult != kOk)
        return exchangeResult;
    // For example, when 34 payload bytes are needed, a reply shorter than 8 + 34 = 42 bytes counts
    // as unread.
    if (bytesRead < CommandPacket::kPayload + payloadNeeded)
        return kNoReply;
    switch (reply[CommandPacket::kStatus]) {
    case CommandPacket::kStatusError: return kStatusFF;
    case CommandPacket::kStatusBusy: return kStatusFE;
    default: return kOk;
    }
}

}  // namespace vizor
