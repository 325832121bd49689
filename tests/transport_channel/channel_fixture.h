/*
 * Sets up each channel test with a fresh Simulator shared with a CommandChannel, logging off, and
 * four models plugged. connect opens one model's command path, may set the link mode, marks the
 * channel connected and then clears the simulator's records. After that, packets() and chunks()
 * show only what later calls sent to that model. chunks() parses each recorded packet with
 * CommandPacket::fromBytes and keeps its code, length and offset as WireChunk values, which gtest
 * can compare and print. area() returns a model's simulated memory so tests can check the data
 * that was moved.
 */
#pragma once
// A CommandChannel talking to the device simulator, and a decoded view of what went on the wire.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "sim/simulator.h"
#include "transport/command_channel.h"
#include "transport/command_packet.h"
#include "logging/log.h"

namespace vizor::test {

struct WireChunk {
    uint8_t code;
    uint8_t length;
    uint16_t offset;
    // The defaulted == compares all three fields, so EXPECT_EQ can compare whole vectors of
    // chunks.
    bool operator==(const WireChunk&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const WireChunk& chunk)
{
    return out << "{code " << int(chunk.code) << ", length " << int(chunk.length) << ", offset "
               << chunk.offset << "}";
}

// Waits (bounded) until `condition` holds; for the moments a test must let another thread get going.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    // The deadline uses the steady clock, so changes to the wall clock cannot stretch or cut the
    // wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The condition is checked before the clock, so a condition that already holds returns
        // true at once, even with a zero limit.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::vector<uint8_t> pattern(size_t length, uint8_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logging::off();
        // All four models are plugged, so a test can connect to any of them; tests that unplug a
        // model plug it back in themselves.
        sim->setPlugged({SimModel::mouseCable, SimModel::mouseReceiver, SimModel::mousePad, SimModel::keyboard});
    }

    // Opens the model's command interface; linkMode 0 leaves the link mode as constructed.
    void connect(SimModel model, int linkMode)
    {
        // Only the receiver's value opens the receiver interface; 0, 1, 3 and any other value open
        // the wired one.
        const LinkMode which = linkMode == int(LinkMode::receiver) ? LinkMode::receiver : LinkMode::wired;
        // A failing ASSERT here returns from connect only, so the calling test keeps running and
        // records more failures.
        ASSERT_EQ(channel.openInterface(which, sim->commandPath(model)), 1) << modelName(model);
        if (linkMode != 0)
            channel.setLinkMode(linkMode);
        channel.setConnected(true);
        connectedModel = model;
        // Records are cleared after opening and connecting, so setup traffic never shows up in a
        // test's expected packets.
        sim->clearRecords();
    }

    std::vector<std::vector<uint8_t>> packets() const { return sim->commandPackets(connectedModel); }

    std::vector<WireChunk> chunks() const
    {
        std::vector<WireChunk> out;
        for (const auto& bytes : packets()) {
            const CommandPacket packet = CommandPacket::fromBytes(bytes.data(), bytes.size());
            out.push_back({packet.code(), packet.length(), packet.offset()});
        }
        return out;
    }

    std::vector<uint8_t> area(SimArea which) const { return sim->memory(connectedModel, which); }

    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    CommandChannel channel{sim};
    // Stays mouseCable until connect runs, so packets() and area() before connect read the cable
    // model.
    SimModel connectedModel = SimModel::mouseCable;
};

}  // namespace vizor::test
