/*
 * Checks the result code each failure produces and that the channel recovers afterwards.
 * everyCommand wraps eighteen channel commands as named callables, and the disconnected test uses
 * them to show none of them sends a packet. Other tests cover the data size and link mode settings
 * and bank checks. Faults injected into the simulator per model cover status bytes, wrong reply
 * codes, lost and late replies, and unplugging. One test covers the receiver's answer when its
 * mouse has no power.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "channel_fixture.h"
#include "transport/command_codes.h"

namespace vizor::test {
namespace {

using Clock = std::chrono::steady_clock;

struct NamedCommand {
    const char* name;
    std::function<int(CommandChannel&)> call;
};

// Every command with buffers big enough for any data size.
std::vector<NamedCommand> everyCommand()
{
    // Static so that the pointer captured by the lambdas stays valid after the function returns;
    // every command shares this buffer.
    static std::vector<uint8_t> buffer(1024, 0x5A);
    uint8_t* b = buffer.data();
    return {
        {"BeginSequence", [](CommandChannel& c) { return c.BeginSequence(); }},
        {"EndSequence", [](CommandChannel& c) { return c.EndSequence(1); }},
        {"ReadDeviceInfo", [b](CommandChannel& c) { return c.ReadDeviceInfo(b); }},
        {"ReadConfig", [b](CommandChannel& c) { return c.ReadConfig(b, 95, 0); }},
        {"WriteConfig", [b](CommandChannel& c) { return c.WriteConfig(b, 95, 0); }},
        {"ReadKeyLayout", [b](CommandChannel& c) { return c.ReadKeyLayout(b); }},
        {"ReadKeyTable", [b](CommandChannel& c) { return c.ReadKeyTable(b, 0); }},
        {"WriteKeyTable", [b](CommandChannel& c) { return c.WriteKeyTable(b, 0); }},
        {"ReadProfileBlock", [b](CommandChannel& c) { return c.ReadProfileBlock(b, 40, 1, 512); }},
        {"WriteProfileBlock", [b](CommandChannel& c) { return c.WriteProfileBlock(b, 40, 1, 512); }},
        {"StreamLight", [b](CommandChannel& c) { return c.StreamLight(b, 40); }},
        {"WriteMacroData", [b](CommandChannel& c) { return c.WriteMacroData(b, 40); }},
        {"WriteRecoilData", [b](CommandChannel& c) { return c.WriteRecoilData(b, 40); }},
        {"ReadStatus", [b](CommandChannel& c) { return c.ReadStatus(b, 6, 0); }},
        {"ReadKeyByteTable", [b](CommandChannel& c) { return c.ReadKeyByteTable(b); }},
        {"EnableLightControl", [](CommandChannel& c) { return c.EnableLightControl(); }},
        {"WriteAltKeyTable", [b](CommandChannel& c) { return c.WriteAltKeyTable(b, 0); }},
        {"CheckReceiverLink", [](CommandChannel& c) { return c.CheckReceiverLink() ? kOk : kNoReply; }},
    };
}

TEST_F(ChannelTest, DisconnectedChannelSendsNothing)
{
    connect(SimModel::mouseReceiver, 2);
    channel.setConnected(false);
    for (const NamedCommand& command : everyCommand())
        EXPECT_EQ(command.call(channel), kNoReply) << command.name;
    uint8_t reply[64];
    // Starts nonzero, so the check shows transact resets it when it sends nothing.
    size_t bytesRead = 99;
    const uint8_t request[64] = {0x04, 0x01, 0x00, 0x01};
    EXPECT_EQ(channel.transact(request, 64, reply, 64, &bytesRead), kNoReply);
    EXPECT_EQ(bytesRead, 0u);
    EXPECT_TRUE(packets().empty());
    EXPECT_FALSE(channel.busy());
}

TEST_F(ChannelTest, CheckReceiverLinkIsFreeWhenWired)
{
    connect(SimModel::mouseCable, 1);
    sim->setMousePowered(false);
    // A wired channel reports the link as good without sending, even with the mouse unpowered.
    EXPECT_TRUE(channel.CheckReceiverLink());
    EXPECT_TRUE(packets().empty());
}

TEST_F(ChannelTest, OtherBanksRefusedBeforeSending)
{
    connect(SimModel::keyboard, 1);
    std::vector<uint8_t> table(512, 0);
    // Banks 1 and -1 are refused with kBadBank before any packet goes out.
    EXPECT_EQ(channel.ReadKeyTable(table.data(), 1), kBadBank);
    EXPECT_EQ(channel.WriteKeyTable(table.data(), 1), kBadBank);
    EXPECT_EQ(channel.WriteAltKeyTable(table.data(), -1), kBadBank);
    EXPECT_TRUE(packets().empty());
}

TEST_F(ChannelTest, DataSizeAndLinkModeSettings)
{
    EXPECT_EQ(channel.dataSize(), 512);
    EXPECT_EQ(channel.chunkSize(), 24);
    EXPECT_FALSE(channel.receiverMode());
    // A rejected size returns 0 and leaves the previous 512 in place.
    EXPECT_EQ(channel.setDataSize(513), 0);
    EXPECT_EQ(channel.dataSize(), 512);
    EXPECT_EQ(channel.setDataSize(33), 1);
    EXPECT_EQ(channel.setDataSize(512), 1);
    EXPECT_EQ(channel.dataSize(), 512);

    const struct {
        int mode;
        bool receiver;
        uint8_t chunk;
    } modes[] = {{2, true, 24}, {1, false, 56}, {2, true, 24}, {3, false, 56}, {0, false, 56}};
    for (const auto& m : modes) {
        channel.setLinkMode(m.mode);
        EXPECT_EQ(channel.receiverMode(), m.receiver) << m.mode;
        EXPECT_EQ(channel.chunkSize(), m.chunk) << m.mode;
    }
}

SimFault fault(SimFault::Kind kind)
{
    SimFault f;
    f.kind = kind;
    return f;
}

SimFault wrongCode(uint8_t code, bool rightFollows)
{
    SimFault f = fault(SimFault::Kind::wrongCode);
    f.code = code;
    // rightFollows decides whether the correct reply comes after the wrong one.
    f.rightFollows = rightFollows;
    return f;
}

TEST_F(ChannelTest, ReplyFaultsGiveTheirResults)
{
    const struct {
        const char* name;
        SimModel model;
        int linkMode;
        SimFault fault;
        int expected;
    } cases[] = {
        {"status FF", SimModel::mouseCable, 1, fault(SimFault::Kind::statusFF), kStatusFF},
        {"status FE", SimModel::mouseReceiver, 2, fault(SimFault::Kind::statusFE), kStatusFE},
        {"other code, then the reply", SimModel::mouseCable, 1, wrongCode(0x55, true), kOk},
        {"AA when wired is a mismatch", SimModel::mouseCable, 1, wrongCode(0xAA, true), kOk},
        {"AA from the receiver", SimModel::mouseReceiver, 2, wrongCode(0xAA, false), kReceiverNoDevice},
        {"other code twice", SimModel::mouseCable, 1, wrongCode(0x55, false), kNoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new channel for each case, so no state from an earlier case carries over. Only mode 2
        // opens the receiver interface.
        CommandChannel fresh(sim);
        ASSERT_EQ(fresh.openInterface(c.linkMode == 2 ? LinkMode::receiver : LinkMode::wired, sim->commandPath(c.model)), 1);
        fresh.setLinkMode(c.linkMode);
        fresh.setConnected(true);
        sim->injectFault(c.model, c.fault);
        EXPECT_EQ(fresh.BeginSequence(), c.expected);
        sim->clearFaults();
        // After a fault, later commands must get their own replies, not a stale one.
        EXPECT_EQ(fresh.BeginSequence(), kOk) << "the next command gets its own reply";
        EXPECT_EQ(fresh.EnableLightControl(), kOk);
    }
}

TEST_F(ChannelTest, FailedChunkEndsTransferAndLeavesDeviceInfoUntouched)
{
    connect(SimModel::mouseReceiver, 2);
    // Injected first with no delay, so the first chunk of device info gets a normal reply and the
    // second gets the FE status.
    SimFault passThrough = fault(SimFault::Kind::lateReply);
    passThrough.delayMs = 0;
    sim->injectFault(SimModel::mouseReceiver, passThrough);
    sim->injectFault(SimModel::mouseReceiver, fault(SimFault::Kind::statusFE));
    uint8_t info[34];
    std::fill(std::begin(info), std::end(info), 0xEE);
    EXPECT_EQ(channel.ReadDeviceInfo(info), kStatusFE);
    // 34 bytes through the receiver go as 24 + 10, so both chunks were sent.
    EXPECT_EQ(chunks().size(), 2u);
    for (uint8_t byte : info)
        ASSERT_EQ(byte, 0xEE) << "written only after every chunk arrived";

    sim->clearRecords();
    sim->injectFault(SimModel::mouseReceiver, fault(SimFault::Kind::statusFF));
    std::vector<uint8_t> record(95, 0);
    EXPECT_EQ(channel.WriteConfig(record.data(), record.size(), 0), kStatusFF);
    // The FF status on the first of four chunks stops the transfer there.
    EXPECT_EQ(chunks().size(), 1u) << "no chunk after the failing one";
}

TEST_F(ChannelTest, ReceiverWithoutMouseAnswersAA)
{
    connect(SimModel::mouseReceiver, 2);
    EXPECT_TRUE(channel.CheckReceiverLink());
    sim->setMousePowered(false);
    // Without mouse power the receiver answers 0xAA. The link check fails and commands return
    // kReceiverNoDevice until power returns.
    EXPECT_FALSE(channel.CheckReceiverLink());
    EXPECT_EQ(channel.BeginSequence(), kReceiverNoDevice);
    std::vector<uint8_t> record(95, 0);
    EXPECT_EQ(channel.ReadConfig(record.data(), record.size(), 0), kReceiverNoDevice);
    sim->setMousePowered(true);
    EXPECT_TRUE(channel.CheckReceiverLink());
    EXPECT_EQ(channel.ReadConfig(record.data(), record.size(), 0), kOk);
}

TEST_F(ChannelTest, LostReplyTimesOutWithinBoundAndChannelStaysUsable)
{
    connect(SimModel::mouseCable, 1);
    sim->injectFault(SimModel::mouseCable, fault(SimFault::Kind::lostReply));
    const auto start = Clock::now();
    EXPECT_EQ(channel.BeginSequence(), kNoReply);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));  // two 1 s reads, generously
    EXPECT_FALSE(channel.busy());
    EXPECT_EQ(channel.BeginSequence(), kOk);
}

TEST_F(ChannelTest, QuietLostReplyThroughReceiverTimesOut)
{
    connect(SimModel::mouseReceiver, 2);
    sim->injectFault(SimModel::mouseReceiver, fault(SimFault::Kind::lostReply));
    const std::vector<uint8_t> frame = pattern(20, 3);
    const auto start = Clock::now();
    EXPECT_EQ(channel.StreamLight(frame.data(), frame.size()), kNoReply);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));  // two 500 ms reads, not 5 s ones
    // The next frame goes through, so the timeout leaves the channel usable.
    EXPECT_EQ(channel.StreamLight(frame.data(), frame.size()), kOk);
}

TEST_F(ChannelTest, WriteToUnpluggedDeviceFails)
{
    connect(SimModel::mouseCable, 1);
    sim->unplug(SimModel::mouseCable);
    EXPECT_EQ(channel.BeginSequence(), kWriteFailed);
    // The write fails before any packet reaches the simulator's records.
    EXPECT_TRUE(packets().empty());
}

}  // namespace
}  // namespace vizor::test
