#pragma once
// A simulator with one channel opened on a model's command interface, as the device manager does.

#include <gtest/gtest.h>

#include <memory>

#include "sim/simulator.h"
#include "transport/command_channel.h"
#include "logging/log.h"

namespace vizor::test {

inline LinkMode linkOf(SimModel model) {
    return model == SimModel::mouseReceiver ? LinkMode::receiver : LinkMode::wired;
}

class SimChannelTest : public ::testing::Test {
protected:
    void SetUp() override { logging::off(); }

    // Plugs the model and opens its command interface; mice get their link mode, the others none.
    CommandChannel& connect(SimModel model) {
        sim->plug(model);
        channel = std::make_unique<CommandChannel>(sim);
        EXPECT_EQ(channel->openInterface(linkOf(model), sim->commandPath(model)), 1);
        if (model == SimModel::mouseCable || model == SimModel::mouseReceiver)
            channel->setLinkMode(static_cast<int>(linkOf(model)));
        channel->setConnected(true);
        return *channel;
    }

    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    std::unique_ptr<CommandChannel> channel;
};

}  // namespace vizor::test
