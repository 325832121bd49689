/*
 * Parameterised checks of how CommandChannel splits block commands into packets. Each ChunkCase
 * names a model, a link mode and an operation. shapeOf maps the operation to its command code,
 * simulator area and direction, and run calls the matching channel method. The test then compares
 * every packet's code, length and offset, and the bytes in device memory, with the buffer. Further
 * tests cover raw requests through transact, payload bytes reused by a shorter last chunk, a full
 * read sequence through the receiver, ReadStatus limits, and refusal of out-of-range offsets and
 * null buffers before anything is sent.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "channel_fixture.h"
#include "transport/command_codes.h"

namespace vizor::test {
namespace {

enum class Op { readConfig, writeConfig, readDeviceInfo, writeRecoil, readKeyByteTable, readProfileBlock, writeKeyTable };

struct Shape {
    uint8_t code;
    SimArea area;
    bool write;
};

Shape shapeOf(Op op)
{
    switch (op) {
    case Op::readConfig: return {command::kReadConfig, SimArea::config, false};
    case Op::writeConfig: return {command::kWriteConfig, SimArea::config, true};
    case Op::readDeviceInfo: return {command::kReadDeviceInfo, SimArea::deviceInfo, false};
    case Op::writeRecoil: return {command::kWriteRecoilData, SimArea::recoil, true};
    case Op::readKeyByteTable: return {command::kReadKeyByteTable, SimArea::keyByteTable, false};
    case Op::readProfileBlock: return {command::kReadProfileBlock, SimArea::profileBlocks, false};
    case Op::writeKeyTable: return {command::kWriteKeyTable, SimArea::keyTable, true};
    }
    return {};
}

struct ChunkCase {
    const char* name;
    SimModel model;
    int linkMode;  // 0: never set
    Op op;
    size_t length;
    uint32_t base;  // the device position of the block (profile blocks: index x 512)
    std::vector<std::pair<uint8_t, uint16_t>> expected;  // (length, offset) per packet
};

// Makes gtest print only the case name for a failing parameter, not a byte dump of the struct.
void PrintTo(const ChunkCase& c, std::ostream* out) { *out << c.name; }

int run(CommandChannel& channel, const ChunkCase& c, std::vector<uint8_t>& buffer)
{
    switch (c.op) {
    case Op::readConfig: return channel.ReadConfig(buffer.data(), c.length, c.base);
    case Op::writeConfig: return channel.WriteConfig(buffer.data(), c.length, c.base);
    // ReadDeviceInfo takes no length; the case's length only sizes the buffer and the memory
    // comparison.
    case Op::readDeviceInfo: return channel.ReadDeviceInfo(buffer.data());
    case Op::writeRecoil: return channel.WriteRecoilData(buffer.data(), c.length);
    // The data size is three times the case length. keyByteTableOfDataSize30 uses length 10, data
    // size 30, and expects one 10-byte packet.
    case Op::readKeyByteTable: channel.setDataSize(uint16_t(c.length * 3)); return channel.ReadKeyByteTable(buffer.data());
    // The block index comes from base: 1024 / 512 = 2 for profileBlockIndex2.
    case Op::readProfileBlock: return channel.ReadProfileBlock(buffer.data(), c.length, c.base / 512, 512);
    // Here the data size equals the byte count: 33 through the receiver gives packets of 24 and 9.
    case Op::writeKeyTable: channel.setDataSize(uint16_t(c.length)); return channel.WriteKeyTable(buffer.data(), 0);
    }
    return -999;
}

class ChunkedTransfer : public ChannelTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkedTransfer, ChunkLengthsOffsetsAndData)
{
    const ChunkCase& c = GetParam();
    connect(c.model, c.linkMode);
    const Shape shape = shapeOf(c.op);
    // Writes send a pattern. Reads start filled with 0xEE, so a byte the read never fills shows
    // up, unless memory also holds 0xEE there.
    std::vector<uint8_t> buffer = shape.write ? pattern(c.length, 0x31) : std::vector<uint8_t>(c.length, 0xEE);

    ASSERT_EQ(run(channel, c, buffer), kOk);

    std::vector<WireChunk> expected;
    for (const auto& [length, offset] : c.expected)
        expected.push_back({shape.code, length, offset});
    EXPECT_EQ(chunks(), expected);

    const std::vector<uint8_t> memory = area(shape.area);
    // Guards the slice below from reading past the end of the area.
    ASSERT_GE(memory.size(), c.base + c.length);
    const std::vector<uint8_t> stored(memory.begin() + c.base, memory.begin() + c.base + c.length);
    EXPECT_EQ(stored, buffer) << (shape.write ? "device memory holds the written block" : "block read back");
}

// Receiver link mode 2 and link mode 0 give 24-byte chunks; link modes 1 and 3 give 56. So 95
// bytes split as 24+24+24+23 through the receiver and as 56+39 wired. Each offset is the previous
// offset plus the previous length, e.g. 128 + 56 = 184. Recoil data uses 56 + 56 + 8 on both
// links.
const ChunkCase kChunkCases[] = {
    {"config95ViaReceiver", SimModel::mouseReceiver, 2, Op::readConfig, 95, 128, {{24, 128}, {24, 152}, {24, 176}, {23, 200}}},
    {"config95Wired", SimModel::mouseCable, 1, Op::readConfig, 95, 128, {{56, 128}, {39, 184}}},
    {"configWrite95ViaReceiver", SimModel::mouseReceiver, 2, Op::writeConfig, 95, 0, {{24, 0}, {24, 24}, {24, 48}, {23, 72}}},
    {"configWrite95Wired", SimModel::mouseCable, 1, Op::writeConfig, 95, 256, {{56, 256}, {39, 312}}},
    {"deviceInfoBeforeLinkMode", SimModel::mousePad, 0, Op::readDeviceInfo, 34, 0, {{24, 0}, {10, 24}}},
    {"padConfig34AtSlot1", SimModel::mousePad, 0, Op::readConfig, 34, 33, {{24, 33}, {10, 57}}},
    {"linkMode3IsWired", SimModel::mouseCable, 3, Op::readDeviceInfo, 34, 0, {{34, 0}}},
    {"recoil120ViaReceiver", SimModel::mouseReceiver, 2, Op::writeRecoil, 120, 0, {{56, 0}, {56, 56}, {8, 112}}},
    {"recoil120Wired", SimModel::mouseCable, 1, Op::writeRecoil, 120, 0, {{56, 0}, {56, 56}, {8, 112}}},
    {"keyByteTableOfDataSize30", SimModel::keyboard, 1, Op::readKeyByteTable, 10, 0, {{10, 0}}},
    {"profileBlockIndex2", SimModel::keyboard, 1, Op::readProfileBlock, 60, 1024, {{56, 1024}, {4, 1080}}},
    {"keyTable33ViaReceiver", SimModel::mouseReceiver, 2, Op::writeKeyTable, 33, 0, {{24, 0}, {9, 24}}},
};
// Test names come from the case names, so each name must be unique and be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Shapes, ChunkedTransfer, ::testing::ValuesIn(kChunkCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ChannelTest, ShortRequestIsZeroFilledAndLongOneCut)
{
    connect(SimModel::mouseCable, 1);
    // Byte 0 is 0x04, bytes 1-2 hold checksum 0x0001 little endian, and byte 3 is code 0x01. The
    // channel zero-fills the rest of the 64-byte packet.
    const uint8_t shortRequest[5] = {0x04, 0x01, 0x00, 0x01, 0x00};
    // bytesRead may exceed the buffer size; only sizeof reply bytes are copied.
    uint8_t reply[8];  // smaller than a report: filled, never overrun
    size_t bytesRead = 0;
    ASSERT_EQ(channel.transact(shortRequest, sizeof shortRequest, reply, sizeof reply, &bytesRead), kOk);
    // The reply carries the request's code in byte 3.
    EXPECT_EQ(reply[3], 0x01);
    EXPECT_GE(bytesRead, 8u);

    std::vector<uint8_t> longRequest(100, 0);
    longRequest[0] = 0x04;
    longRequest[3] = 0x01;
    // Byte 70 lies past the 64-byte packet, so it must be cut off and never reach the wire.
    longRequest[70] = 0x99;
    CommandPacket sealed = CommandPacket::fromBytes(longRequest.data(), longRequest.size());
    sealed.seal();
    // Writes the sealed first 64 bytes back, so the long request carries a valid checksum.
    std::copy(sealed.bytes().begin(), sealed.bytes().end(), longRequest.begin());
    // A null reply buffer of size 0 is allowed; the exchange still counts its reply.
    ASSERT_EQ(channel.transact(longRequest.data(), longRequest.size(), nullptr, 0, nullptr), kOk);

    const auto sent = packets();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& packet : sent) {
        ASSERT_EQ(packet.size(), 64u);
        // The bytes are unsigned, so a zero sum means every byte 5..63 is zero, including the 0x99
        // put at index 70.
        EXPECT_EQ(std::accumulate(packet.begin() + 5, packet.end(), 0), 0) << "bytes 5..63 are zero";
        EXPECT_EQ(packet[1] | packet[2] << 8, packetChecksum(packet.data()));
    }
    // The short request's checksum is just its code, 1, stored low byte first.
    EXPECT_EQ(sent[0][1], 0x01);
    EXPECT_EQ(sent[0][2], 0x00);
}

TEST_F(ChannelTest, ShorterLastChunkKeepsPreviousPayloadBytesAndChecksumCoversThem)
{
    connect(SimModel::mouseCable, 1);
    const std::vector<uint8_t> before = area(SimArea::config);
    const std::vector<uint8_t> record = pattern(95, 0x10);
    ASSERT_EQ(channel.WriteConfig(record.data(), record.size(), 0), kOk);
    const auto sent = packets();
    ASSERT_EQ(sent.size(), 2u);
    const std::vector<uint8_t>& last = sent[1];
    // Payload starts at byte 8. The 39-byte last chunk overwrites only the first 39 payload bytes,
    // with record[56..94].
    for (size_t i = 0; i < 39; ++i)
        EXPECT_EQ(last[8 + i], record[56 + i]) << i;
    // Payload bytes 39..55 still hold record[39..55] from the first chunk, and the checksum must
    // include them.
    for (size_t i = 39; i < 56; ++i)
        EXPECT_EQ(last[8 + i], record[i]) << "left from the first chunk at " << i;
    for (const auto& packet : sent)
        EXPECT_EQ(packet[1] | packet[2] << 8, packetChecksum(packet.data()));
    const std::vector<uint8_t> memory = area(SimArea::config);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), memory.begin())) << "the device took only 95 bytes";
    // The device stores only the length given in the packet, so the stale bytes never reach
    // memory.
    EXPECT_TRUE(std::equal(memory.begin() + 95, memory.end(), before.begin() + 95)) << "the stale tail is not stored";
}

TEST_F(ChannelTest, FullReadSequenceThroughReceiver)
{
    connect(SimModel::mouseReceiver, 2);
    uint8_t info[34] = {};
    ASSERT_TRUE(channel.CheckReceiverLink());
    EXPECT_EQ(channel.BeginSequence(), kOk);
    ASSERT_EQ(channel.ReadDeviceInfo(info), kOk);
    // The test treats info[5] as the key count and sets the data size to three bytes per key.
    const int keys = info[5];
    ASSERT_GT(keys, 0);
    ASSERT_EQ(channel.setDataSize(uint16_t(3 * keys)), 1);
    std::vector<uint8_t> layout(512, 0), table(512, 0);
    ASSERT_EQ(channel.ReadKeyLayout(layout.data()), kOk);
    ASSERT_EQ(channel.ReadKeyTable(table.data(), 0), kOk);
    ASSERT_EQ(channel.EndSequence(1), kOk);

    const auto expectPrefix = [&](SimArea which, const std::vector<uint8_t>& read) {
        const std::vector<uint8_t> memory = area(which);
        EXPECT_TRUE(std::equal(read.begin(), read.begin() + 3 * keys, memory.begin()));
        // The zeroed buffer's byte just past 3 x keys must stay 0, so each read stops at the data
        // size.
        EXPECT_EQ(read[size_t(3 * keys)], 0) << "nothing past data size";
    };
    expectPrefix(SimArea::keyLayout, layout);
    expectPrefix(SimArea::keyTable, table);
    const std::vector<uint8_t> memory = area(SimArea::deviceInfo);
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), info));
    const auto codes = chunks();
    ASSERT_FALSE(codes.empty());
    // The sequence starts with the link check and ends with EndSequence on the wire.
    EXPECT_EQ(codes.front().code, command::kCheckReceiverLink);
    EXPECT_EQ(codes.back().code, command::kEndSequence);
}

TEST_F(ChannelTest, ReadStatusCopiesPayloadAndRefusesMoreThanOnePacket)
{
    // Sets the battery values the cable model reports, which must come back in status bytes 0 and
    // 1.
    sim->setBattery(SimModel::mouseCable, 77, 1);
    connect(SimModel::mouseCable, 1);
    uint8_t status[64] = {};
    ASSERT_EQ(channel.ReadStatus(status, 6, 0), kOk);
    EXPECT_EQ(status[0], 77);
    EXPECT_EQ(status[1], 1);
    EXPECT_EQ(status[6], 0) << "only n bytes copied";
    EXPECT_EQ(chunks(), (std::vector<WireChunk>{{command::kReadStatus, 6, 0}}));

    sim->clearRecords();
    // 57 is one byte more than a packet's 56-byte payload, and 0x10000 does not fit the 16-bit
    // offset; both are refused before sending.
    EXPECT_EQ(channel.ReadStatus(status, 57, 0), kInvalidRequest);
    EXPECT_EQ(channel.ReadStatus(status, 6, 0x10000), kInvalidRequest);
    EXPECT_TRUE(packets().empty());
}

TEST_F(ChannelTest, BlocksBeyondSixteenBitOffsetsAreRefusedUnsent)
{
    connect(SimModel::keyboard, 1);
    std::vector<uint8_t> block(512, 1);
    // Block 128 starts at 128 x 512 = 65536, past 16 bits.
    EXPECT_EQ(channel.WriteProfileBlock(block.data(), block.size(), 128, 512), kInvalidRequest);
    // 0xFFF0 + 95 = 65615 also ends past 16 bits.
    EXPECT_EQ(channel.ReadConfig(block.data(), 95, 0xFFF0), kInvalidRequest);
    EXPECT_EQ(channel.ReadConfig(nullptr, 95, 0), kInvalidRequest);
    EXPECT_TRUE(packets().empty());
    // Block 127 spans 65024..65535, inside 16 bits; the test only requires that it is not refused.
    EXPECT_NE(channel.ReadProfileBlock(block.data(), 512, 127, 512), kInvalidRequest) << "the last addressable block";
    EXPECT_FALSE(packets().empty());
}

}  // namespace
}  // namespace vizor::test
