// The state file: what a simulated device remembers across runs.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sim_fixture.h"
#include "transport/result_codes.h"

namespace vizor::test {
namespace {

// Each test gets its own folder, named from the run's random seed and the test's name, and deletes
// it in TearDown.
class SimStateTest : public SimChannelTest {
protected:
    void SetUp() override {
        // The base SetUp runs first so that sim exists before the state file is pointed at it.
        SimChannelTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("vizor-sim-state-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        file = (dir / "state.json").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string file;
};

// The write goes in through the cable, yet a fresh Simulator finds it in mouse-receiver's config
// memory, so both links load the same config area; the power, the plugged set and the pad's
// battery are kept as well.
TEST_F(SimStateTest, WriteCommandsAreSavedAndLoadedIntoANewSimulator) {
    sim->setStateFile(file);
    CommandChannel& ch = connect(SimModel::mouseCable);
    sim->setMousePowered(false);
    // The pad's battery values land in status bytes 0, 1 and 5.
    sim->setBattery(SimModel::mousePad, 55, 2, 1);
    const uint8_t record[3] = {7, 8, 9};
    ASSERT_EQ(ch.WriteConfig(record, sizeof record, 130), kOk);

    Simulator next;
    std::string error;
    ASSERT_TRUE(next.loadState(file, &error)) << error;
    std::vector<uint8_t> config = next.memory(SimModel::mouseReceiver, SimArea::config);
    EXPECT_EQ(config[130], 7);
    EXPECT_EQ(config[132], 9);
    EXPECT_FALSE(next.mousePowered());
    EXPECT_TRUE(next.plugged(SimModel::mouseCable));
    EXPECT_FALSE(next.plugged(SimModel::headset));
    std::vector<uint8_t> status = next.memory(SimModel::mousePad, SimArea::status);
    EXPECT_EQ(status[0], 55);
    EXPECT_EQ(status[1], 2);
    EXPECT_EQ(status[5], 1);
    // No file named state.json.tmp.<pid> may remain once the state has been saved.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp." + std::to_string(::getpid())));
}

// A config write saves the file at once, while a light frame is kept only in memory: the file's
// time does not change during streaming, and the frame reaches the file only after both the
// channel and the simulator are gone.
TEST_F(SimStateTest, TheLightStreamIsSavedOnceWhenTheSimulatorGoes) {
    sim->setStateFile(file);
    CommandChannel& ch = connect(SimModel::keyboard);
    const uint8_t marker[3] = {1, 2, 3};
    ASSERT_EQ(ch.WriteConfig(marker, sizeof marker, 100), kOk);  // a saved write: the file exists
    const auto savedAt = std::filesystem::last_write_time(file);
    const std::vector<uint8_t> frame(30, 0x5C);
    ASSERT_EQ(ch.StreamLight(frame.data(), frame.size()), kOk);
    {
        // This copy is loaded in its own scope, and its light area still holds 0 at byte 29.
        Simulator during;
        ASSERT_TRUE(during.loadState(file));
        EXPECT_EQ(during.memory(SimModel::keyboard, SimArea::light)[29], 0);  // not saved frame by frame
    }
    EXPECT_EQ(std::filesystem::last_write_time(file), savedAt);
    channel.reset();
    sim.reset();
    Simulator after;
    ASSERT_TRUE(after.loadState(file));
    EXPECT_EQ(after.memory(SimModel::keyboard, SimArea::light)[29], 0x5C);
    EXPECT_EQ(after.memory(SimModel::keyboard, SimArea::config)[100], 1);
    EXPECT_TRUE(after.plugged(SimModel::keyboard));
}

// Each broken file must fail with an error and leave the Simulator as it was, both the plugged
// headset and the config memory, so a load either applies in full or not at all.
TEST_F(SimStateTest, ABrokenFileIsRefusedAndChangesNothing) {
    const std::vector<std::string> broken{
        "{ not json",
        R"({"devices": {"mouse": {"memory": {"config": "zz"}}}})",
        R"({"devices": {"mouse": {"memory": {"status": "0102"}}}})",
        R"({"plugged": ["toaster"]})",
        R"({"devices": {"mousepad": {"battery": {"level": 300}}}})",
    };
    for (const std::string& text : broken) {
        // The temporary ofstream truncates the file and closes it at the end of the statement,
        // before loadState reads it.
        std::ofstream(file) << text;
        Simulator s;
        s.plug(SimModel::headset);
        const std::vector<uint8_t> before = s.memory(SimModel::mouseCable, SimArea::config);
        std::string error;
        EXPECT_FALSE(s.loadState(file, &error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(s.memory(SimModel::mouseCable, SimArea::config), before);
        EXPECT_TRUE(s.plugged(SimModel::headset));
    }
}

}  // namespace
}  // namespace vizor::test
