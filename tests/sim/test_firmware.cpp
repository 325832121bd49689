// The firmware models answered through the real channel code.
#include <algorithm>
#include <array>

#include "devices/key_slot_map.h"
#include "devices/read_sequences.h"
#include "sim_fixture.h"
#include "transport/result_codes.h"

namespace vizor::test {
namespace {

// The suite runs once with the cable mouse and once with the receiver mouse, named "cable" and
// "receiver" by the instantiation below.
class FirmwareTest : public SimChannelTest, public ::testing::WithParamInterface<SimModel> {};

TEST_P(FirmwareTest, MouseFullReadFindsElevenButtonsOutOfOrder) {
    CommandChannel& ch = connect(GetParam());
    FullReadResult full = readFull(ch);
    ASSERT_EQ(full.result, kOk);
    EXPECT_EQ(full.keyCount(), 11);
    EXPECT_NE(full.deviceInfo[6], 0) << "macro memory size";
    EXPECT_EQ(ch.dataSize(), 33);
    // The key layout returned by readFull must match the simulator's keyLayout area byte for byte.
    EXPECT_EQ(full.keyLayout, sim->memory(GetParam(), SimArea::keyLayout));

    // Every logical button has a slot, and the slots are not simply in button order.
    std::vector<int> map = buildKeySlotMap(full.keyLayout, full.keyCount());
    bool inOrder = true;
    for (int b = 0; b < kMouseLogicalButtons; ++b) {
        EXPECT_NE(map[b], kNoKeySlot) << "button " << b;
        // inOrder stays true only if every button b maps to slot b, so one button out of place is
        // enough to make it false.
        inOrder &= map[b] == b;
    }
    EXPECT_FALSE(inOrder);

    // Begin, info, layout, table, end: the commands the sequence sends, in order (chunks merged).
    std::vector<uint8_t> codes;
    // p[3] is the command code, and only a change of code is appended; for example, the codes 0x07
    // 0x07 0x07 from a chunked layout read become a single 0x07.
    for (const auto& p : sim->commandPackets(GetParam()))
        if (codes.empty() || codes.back() != p[3]) codes.push_back(p[3]);
    std::vector<uint8_t> expected{0x01, 0x03, 0x07, 0x08, 0x02};
    // Over the receiver the sequence sends one more command, 0xAA, before the begin command.
    if (GetParam() == SimModel::mouseReceiver) expected.insert(expected.begin(), 0xAA);
    EXPECT_EQ(codes, expected);
}

// Byte 0 of the config area selects the active slot; with slot 2 the record must equal the area
// starting at offset 256.
TEST_P(FirmwareTest, ConfigurationReadReturnsTheActiveSlotsRecord) {
    CommandChannel& ch = connect(GetParam());
    ASSERT_TRUE(sim->writeMemory(GetParam(), SimArea::config, 0, {2}));
    ConfigReadResult config = readConfiguration(ch, kMouseConfigShape);
    ASSERT_EQ(config.result, kOk);
    EXPECT_EQ(config.slot, 2);
    ASSERT_EQ(config.record.size(), 95u);
    std::vector<uint8_t> area = sim->memory(GetParam(), SimArea::config);
    EXPECT_TRUE(std::equal(config.record.begin(), config.record.end(), area.begin() + 256));
    // Factory record: six stages from 400 dpi, sleep bytes not both 0, 300 s sleep delay.
    EXPECT_EQ(config.record[14], 1);
    // Values are 16-bit little-endian: bytes 16 and 17 must combine to 400, and bytes 61 and 62
    // (14 + 45 + 2) to 12800.
    EXPECT_EQ(config.record[16] | config.record[17] << 8, 400);
    EXPECT_EQ(config.record[14 + 45 + 2] | config.record[14 + 45 + 3] << 8, 12800);
    EXPECT_TRUE(config.record[86] || config.record[87]);
    // Bytes 88 and 89 read little-endian give 0x2C | 0x01 << 8 = 300, the sleep delay the comment
    // above gives in seconds.
    EXPECT_EQ(config.record[88], 0x2C);
    EXPECT_EQ(config.record[89], 0x01);
}

TEST_P(FirmwareTest, WrittenRecordReadsBackAndChunksFollowTheLinkMode) {
    CommandChannel& ch = connect(GetParam());
    std::vector<uint8_t> record(95);
    // Filling with 1..95 makes every byte distinct, so a misplaced chunk would show up in the area
    // comparison.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i + 1);
    ASSERT_EQ(ch.WriteConfig(record.data(), record.size(), 128), kOk);
    std::vector<uint8_t> area = sim->memory(GetParam(), SimArea::config);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), area.begin() + 128));

    std::vector<std::pair<int, int>> chunks;  // (length, offset)
    for (const auto& p : sim->commandPackets(GetParam()))
        if (p[3] == 0x06) chunks.emplace_back(p[4], p[5] | p[6] << 8);
    // The receiver writes in 24-byte chunks (24+24+24+23 = 95, at 128, 152, 176 and 200), and the
    // cable writes in 56-byte chunks (56+39 = 95, at 128 and 184).
    if (GetParam() == SimModel::mouseReceiver)
        EXPECT_EQ(chunks, (std::vector<std::pair<int, int>>{{24, 128}, {24, 152}, {24, 176}, {23, 200}}));
    else
        EXPECT_EQ(chunks, (std::vector<std::pair<int, int>>{{56, 128}, {39, 184}}));
}

// setBattery's two values appear as status bytes 0 and 1, and byte 3 must read 0.
TEST_P(FirmwareTest, StatusBlockCarriesBatteryAndZeroInByteThree) {
    CommandChannel& ch = connect(GetParam());
    sim->setBattery(GetParam(), 42, 1);
    StatusReadResult status = readStatusBlock(ch);
    ASSERT_EQ(status.result, kOk);
    EXPECT_EQ(status.block[0], 42);
    EXPECT_EQ(status.block[1], 1);
    EXPECT_EQ(status.block[3], 0);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, FirmwareTest,
                         ::testing::Values(SimModel::mouseCable, SimModel::mouseReceiver),
                         [](const auto& p) { return p.param == SimModel::mouseCable ? "cable" : "receiver"; });

// With the mouse powered off, the receiver still answers: the link check fails and device reads
// return kReceiverNoDevice, and both recover once power returns.
TEST_F(SimChannelTest, ReceiverAnswersForAMouseThatIsOff) {
    CommandChannel& ch = connect(SimModel::mouseReceiver);
    sim->setMousePowered(false);
    EXPECT_FALSE(ch.CheckReceiverLink());
    uint8_t block[34] = {};
    EXPECT_EQ(ch.ReadDeviceInfo(block), kReceiverNoDevice);
    EXPECT_EQ(readFull(ch).result, kReceiverNoDevice);
    sim->setMousePowered(true);
    EXPECT_TRUE(ch.CheckReceiverLink());
    EXPECT_EQ(ch.ReadDeviceInfo(block), kOk);
}

// The same simulator serves both models, and the records are cleared after each connect so the
// packet lengths come only from this configuration read.
TEST_F(SimChannelTest, PadAndHeadsetKeepShortChunksAndReadTheirRecord) {
    for (SimModel model : {SimModel::mousePad, SimModel::headset}) {
        CommandChannel& ch = connect(model);
        sim->clearRecords();
        ConfigReadResult config = readConfiguration(ch, kShortConfigShape);
        ASSERT_EQ(config.result, kOk) << modelName(model);
        EXPECT_EQ(config.record.size(), 34u);
        std::vector<uint8_t> lengths;
        for (const auto& p : sim->commandPackets(model)) lengths.push_back(p[4]);
        // A first packet of length 1 is followed by chunks of 24 and 10, and 24 + 10 = 34 is the
        // size of the short record.
        EXPECT_EQ(lengths, (std::vector<uint8_t>{1, 24, 10})) << modelName(model);
        // Their write: 21 bytes at p * 64.
        std::vector<uint8_t> record(21, 0x5A);
        ASSERT_EQ(ch.WriteConfig(record.data(), record.size(), 64), kOk);
        // Offset 64 + 20 is the last of the 21 bytes written, so the whole record was stored.
        EXPECT_EQ(sim->memory(model, SimArea::config)[64 + 20], 0x5A);
    }
}

TEST_F(SimChannelTest, KeyboardReadsItsKeyByteTable) {
    sim->plug(SimModel::keyboard);
    CommandChannel& ch = connect(SimModel::keyboard);
    ch.setLinkMode(1);
    FullReadResult full = readFull(ch, KeyTableKind::keyByteTable);
    ASSERT_EQ(full.result, kOk);
    EXPECT_EQ(full.keyCount(), 170);
    std::vector<uint8_t> bytes = sim->memory(SimModel::keyboard, SimArea::keyByteTable);
    // The comparison runs over the simulator's table, so the keyTable read must begin with every
    // byte of it.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), full.keyTable.begin()));
}

// Each read here falls outside the device's areas and is refused with kStatusFF: 40 bytes from 512
// - 20 run 20 bytes past offset 512.
TEST_F(SimChannelTest, ChunksOutsideAnAreaAreRefused) {
    CommandChannel& ch = connect(SimModel::mouseCable);
    std::vector<uint8_t> buffer(40);
    EXPECT_EQ(ch.ReadConfig(buffer.data(), buffer.size(), 512 - 20), kStatusFF);
    EXPECT_EQ(ch.ReadKeyByteTable(buffer.data()), kStatusFF) << "the mouse has no key byte table";
    uint8_t status[6];
    EXPECT_EQ(ch.ReadStatus(status, 6, 1), kStatusFF);
}

}  // namespace
}  // namespace vizor::test
