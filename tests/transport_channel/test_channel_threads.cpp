/*
 * Checks the channel under concurrency. An exchange blocked waiting for a reply can be ended from
 * another thread by cancelling, closing the interface or unplugging the device. An unplug in the
 * middle of a chunked write leaves the chunks already sent stored and the rest of memory
 * untouched. Commands sent from two threads keep each command's chunks next to each other on the
 * wire, and each caller gets its own data.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "channel_fixture.h"
#include "transport/command_codes.h"

namespace vizor::test {
namespace {

using Clock = std::chrono::steady_clock;

// Through the receiver a lost reply would hold the exchange for 2 x 5 s; each interruption
// must end it well before that.
TEST_F(ChannelTest, WaitingExchangeEndsPromptlyWhenInterruptedFromAnotherThread)
{
    const struct {
        const char* name;
        std::function<void(CommandChannel&, Simulator&)> interrupt;
        // Whether a new BeginSequence must succeed on the same open interface after the
        // interruption.
        bool usableAfter;
    } cases[] = {
        {"cancelTransfer", [](CommandChannel& c, Simulator&) { c.cancelTransfer(); }, true},
        {"closeInterface", [](CommandChannel& c, Simulator&) { c.closeInterface(LinkMode::receiver); }, false},
        {"unplug", [](CommandChannel&, Simulator& s) { s.unplug(SimModel::mouseReceiver); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Plugged again each round because the unplug case removes the receiver; connect then
        // reopens it.
        sim->plug(SimModel::mouseReceiver);
        connect(SimModel::mouseReceiver, 2);
        SimFault lost;
        lost.kind = SimFault::Kind::lostReply;
        sim->injectFault(SimModel::mouseReceiver, lost);

        std::atomic<int> result{99};
        const auto start = Clock::now();
        std::thread command([&] { result = channel.BeginSequence(); });
        // Waits until a read is pending, so the interruption hits the exchange while it blocks on
        // the reply and not before it is sent. The result of waitUntil is ignored, so after 5 s
        // the interruption runs anyway.
        waitUntil([&] { return channel.receiverInterface().readPending(); });
        c.interrupt(channel, *sim);
        command.join();
        // 4 s is well under the 2 x 5 s the lost reply would take without an interruption.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
        EXPECT_EQ(result, kNoReply);
        // busy() must be cleared even when the exchange ends early.
        EXPECT_FALSE(channel.busy());
        if (c.usableAfter) {
            EXPECT_EQ(channel.BeginSequence(), kOk);
        }
        // Closed each round so the next round's connect opens the interface afresh.
        channel.closeInterface(LinkMode::receiver);
    }
}

TEST_F(ChannelTest, DeviceUnpluggedInTheMiddleOfAChunkedTransfer)
{
    connect(SimModel::mouseReceiver, 2);
    SimFault unplug;
    unplug.kind = SimFault::Kind::unplugAfter;
    // The receiver disappears after two packets. A 95-byte record goes in 24-byte chunks at
    // offsets 0, 24, 48 and 72, so only bytes 0..47 reach memory.
    unplug.packets = 2;
    sim->injectFault(SimModel::mouseReceiver, unplug);
    const std::vector<uint8_t> before = area(SimArea::config);
    const std::vector<uint8_t> record = pattern(95, 0x40);

    const auto start = Clock::now();
    const int result = channel.WriteConfig(record.data(), record.size(), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    // Only failure is required; the exact code is not pinned.
    EXPECT_NE(result, kOk);
    EXPECT_FALSE(sim->plugged(SimModel::mouseReceiver));

    const std::vector<uint8_t> after = area(SimArea::config);
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + 48, after.begin())) << "chunks already sent stay sent";
    EXPECT_TRUE(std::equal(before.begin() + 48, before.end(), after.begin() + 48));
    // With the device gone, a new command fails when it writes instead of waiting for a reply.
    EXPECT_EQ(channel.BeginSequence(), kWriteFailed) << "no hang once the device is gone";
}

// Chunks of one command stay together on the wire while other threads send their own commands;
// each reply reaches the thread that asked for it.
TEST_F(ChannelTest, CommandsFromSeveralThreadsKeepTheirChunksTogether)
{
    connect(SimModel::mouseReceiver, 2);
    // Captured before the threads start, so each read must return the bytes at 128..222 of config
    // memory.
    const std::vector<uint8_t> expected = [&] {
        const std::vector<uint8_t> memory = area(SimArea::config);
        return std::vector<uint8_t>(memory.begin() + 128, memory.begin() + 128 + 95);
    }();
    constexpr int kRounds = 15;
    std::atomic<int> failures{0};
    std::thread reader([&] {
        for (int i = 0; i < kRounds; ++i) {
            std::vector<uint8_t> record(95, 0);
            if (channel.ReadConfig(record.data(), record.size(), 128) != kOk || record != expected)
                ++failures;
        }
    });
    std::thread other([&] {
        uint8_t status[6];
        for (int i = 0; i < kRounds; ++i)
            if (channel.BeginSequence() != kOk || channel.ReadStatus(status, 6, 0) != kOk)
                ++failures;
    });
    reader.join();
    other.join();
    EXPECT_EQ(failures, 0);

    const std::vector<WireChunk> wire = chunks();
    for (size_t i = 0; i < wire.size(); ++i) {
        // Each ReadConfig chunk at offset 128 starts one read. The next three chunks must be its
        // 24, 24 and 23 bytes at 152, 176 and 200, with no other thread's packet between them.
        if (wire[i].code != command::kReadConfig || wire[i].offset != 128)
            continue;
        // Fails if a read's sequence is cut off at the end of the record, instead of indexing past
        // it.
        ASSERT_LE(i + 4, wire.size());
        for (size_t k = 1; k < 4; ++k)
            EXPECT_EQ(wire[i + k], (WireChunk{command::kReadConfig, uint8_t(k < 3 ? 24 : 23), uint16_t(128 + 24 * k)}));
    }
}

}  // namespace
}  // namespace vizor::test
