/*
 * Checks CommandPacket's byte layout and replyResult. A packet has 0x04 at byte 0, a little-endian
 * checksum at bytes 1-2 written by seal, the code at byte 3, the length at byte 4, a little-endian
 * offset at bytes 5-6, and a 56-byte payload from byte 8 to byte 63. replyResult turns an exchange
 * result, a reply and its byte count into one result code.
 */
#include <gtest/gtest.h>

#include <vector>

#include "transport/command_packet.h"
#include "transport/result_codes.h"

namespace vizor {
namespace {

TEST(CommandPacket, ChecksumCoversBytesThreeToEndLittleEndian)
{
    CommandPacket onlyCode(0x01);
    onlyCode.seal();
    EXPECT_EQ(onlyCode.bytes()[0], 0x04);
    // A code-only packet sums to its code, 1, stored as 0x01 then 0x00.
    EXPECT_EQ(onlyCode.bytes()[1], 0x01);
    EXPECT_EQ(onlyCode.bytes()[2], 0x00);

    // The largest sum (61 x 0xFF = 15555 = 0x3CC3) still fits, and bytes 0-2 are not summed.
    CommandPacket full;
    full.bytes().fill(0xFF);
    full.seal();
    EXPECT_EQ(full.storedChecksum(), 15555);
    EXPECT_EQ(full.bytes()[1], 0xC3);
    EXPECT_EQ(full.bytes()[2], 0x3C);
}

TEST(CommandPacket, FieldsAndPayloadLimits)
{
    CommandPacket packet(0x06);
    packet.setLength(39);
    packet.setOffset(0x1234);
    const std::vector<uint8_t> tooLong(80, 0xAB);
    // Only 56 of the 80 bytes fit into bytes 8..63; byte 7 stays 0.
    packet.setPayload(tooLong.data(), tooLong.size());
    EXPECT_EQ(packet.bytes()[4], 39);
    EXPECT_EQ(packet.bytes()[5], 0x34);
    EXPECT_EQ(packet.bytes()[6], 0x12);
    EXPECT_EQ(packet.bytes()[7], 0);
    EXPECT_EQ(packet.bytes()[63], 0xAB);  // cut at the packet's end, nothing past it

    const uint8_t shortRequest[5] = {0x04, 0x11, 0x22, 0x03, 0x05};
    // Only the five given bytes are copied; all later bytes are zero.
    const CommandPacket copied = CommandPacket::fromBytes(shortRequest, sizeof shortRequest);
    EXPECT_EQ(copied.code(), 0x03);
    for (size_t i = 5; i < CommandPacket::kSize; ++i)
        EXPECT_EQ(copied.bytes()[i], 0) << i;
}

TEST(CommandPacket, ReplyResultMapping)
{
    struct Case {
        int exchange;
        uint8_t status;
        size_t bytesRead;
        size_t payloadNeeded;
        int expected;
    };
    // The status is read from reply byte 7, and the reply must hold at least 8 + payloadNeeded
    // bytes. 32 bytes with 24 needed passes, while 20 bytes fails and 7 bytes has no status byte.
    // A nonzero status other than 0xFF or 0xFE, such as 0x01, still counts as kOk.
    const Case cases[] = {
        {kOk, 0x00, 64, 0, kOk},
        {kOk, 0x01, 64, 56, kOk},
        {kOk, 0xFF, 64, 0, kStatusFF},
        {kOk, 0xFE, 64, 0, kStatusFE},
        {kNoReply, 0xFF, 64, 0, kNoReply},  // a failed exchange passes through unchanged
        {kWriteFailed, 0x00, 0, 0, kWriteFailed},
        {kReceiverNoDevice, 0x00, 64, 0, kReceiverNoDevice},
        {kOk, 0x00, 7, 0, kNoReply},   // no status byte
        {kOk, 0x00, 20, 24, kNoReply}, // payload shorter than asked for
        {kOk, 0x00, 32, 24, kOk},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> reply(64, 0);
        reply[7] = c.status;
        EXPECT_EQ(replyResult(c.exchange, reply.data(), c.bytesRead, c.payloadNeeded), c.expected)
            << "exchange " << c.exchange << " status " << int(c.status) << " read " << c.bytesRead;
    }
}

}  // namespace
}  // namespace vizor
