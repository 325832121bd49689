// vizorctl mouse key|macro|recoil|profile: as programs on a kept simulator state, and in this
// process where a fault must hit one exact packet.
#ifdef VIZORCTL_PATH

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <json/json.h>

#include "cli/cli_command.h"
#include "program_run.h"
#include "sim/simulator.h"
#include "transport/command_codes.h"

namespace fs = std::filesystem;
using vizor::test::runProgram;

namespace {

// Each test gets a folder named after the process id. SetUp clears it before use and TearDown
// removes it. It holds the simulator state file, the data folder and the working directory of
// every run.
class VizorctlKeys : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vizorctl-keys-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every run passes the same --sim-state file, so each run starts from the state the previous
    // one left, even when the model changes between runs. Args are split on whitespace, so no
    // single argument can contain a space. XDG_DATA_HOME points into the test folder and logging
    // is off.
    vizor::test::ProgramRun run(const std::string& args, const std::string& model = "mouse-cable") const {
        std::vector<std::string> argv{VIZORCTL_PATH, "--simulate=" + model, "--sim-state=" + (dir / "state.json").string(),
                                      "mouse"};
        std::istringstream words(args);
        for (std::string w; words >> w;)
            argv.push_back(w);
        return runProgram(argv, {"XDG_DATA_HOME=" + (dir / "data").string(), "VIZOR_LOG=off"}, dir.string());
    }
    static Json::Value json(const std::string& text) {
        Json::Value root;
        std::istringstream in(text);
        in >> root;
        return root;
    }
    fs::path dir;
};

}  // namespace

// The key is written over the cable link and read back with the receiver model from the same state
// file, so the assignment is kept in the simulated mouse, not per link. Buttons array index 3
// reports slot 4. "key 3 default" then puts back the value that "default" showed.
TEST_F(VizorctlKeys, AnAssignmentIsSentAndReadBackOnTheOtherLink) {
    ASSERT_EQ(run("key 3 keyboard ctrl+c").status, 0);
    const auto shown = run("show", "mouse-receiver");
    ASSERT_EQ(shown.status, 0);
    const Json::Value button = json(shown.out)["buttons"][3];
    EXPECT_EQ(button["assignment"].asString(), "0x200106");
    EXPECT_EQ(button["default"].asString(), "0x101000");
    EXPECT_EQ(button["label"].asString(), "Left Ctrl+C");
    EXPECT_EQ(button["slot"].asInt(), 4);
    ASSERT_EQ(run("key 3 default").status, 0);
    EXPECT_EQ(json(run("show").out)["buttons"][3]["assignment"].asString(), "0x101000");
}

// Each of these argument lists must exit with status 2 before touching the device. The streamed
// args names the case that failed.
TEST_F(VizorctlKeys, BadArgumentsAreRefusedBeforeAnythingRuns) {
    for (const char* args : {"key 11 dpi up", "key 0 hscroll left 128", "key 0 vscroll up 3 16 0", "key 0 teleport",
                             "key 0 keyboard hyper+q", "key 0 macro 1 loop 4", "macro delete", "recoil set 0 30 1 left 1 up 1",
                             "profile select", "profile frobnicate"})
        EXPECT_EQ(run(args).status, 2) << args;
    // With only the mousepad plugged there is no mouse, and this is status 1, not the usage status
    // 2.
    EXPECT_EQ(run("key-download", "mousepad").status, 1) << "no mouse";
}

// Button 0 is bound to macro 0, and button 1 to macro 1 with repeat 4. Deleting macro 0 without
// --yes fails with status 1 and leaves both macros. With --yes, button 0 falls back to its default
// and button 1's assignment now names macro 0.
TEST_F(VizorctlKeys, DeletingAMacroInUseNeedsYesAndRenumbers) {
    ASSERT_EQ(run("macro add").status, 0);
    ASSERT_EQ(run("macro add").status, 0);
    ASSERT_EQ(run("key 0 macro 0").status, 0);
    ASSERT_EQ(run("key 1 macro 1 repeat 4").status, 0);
    const auto refused = run("macro delete 0");
    EXPECT_EQ(refused.status, 1);
    // The message key is matched as a substring anywhere in stderr.
    EXPECT_NE(refused.err.find("message_text_2"), std::string::npos) << refused.err;
    EXPECT_EQ(json(run("macro list").out)["macros"].size(), 2u);
    ASSERT_EQ(run("macro delete 0 --yes").status, 0);
    const Json::Value buttons = json(run("show").out)["buttons"];
    EXPECT_EQ(buttons[0]["assignment"].asString(), "0x100100") << "back to its default";
    EXPECT_EQ(buttons[1]["assignment"].asString(), "0x710004") << "macro 1 is now macro 0";
}

// After a second profile is added, renaming to PROFILE1 fails with status 1 and message_text_5.
// Profile 1 can then be selected. A recoil shot set on it is read back with x 3 and vertical
// "down". A download over the receiver reports 2920.
TEST_F(VizorctlKeys, ProfilesAndRecoil) {
    ASSERT_EQ(run("profile add").status, 0);
    const auto same = run("profile rename PROFILE1");
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("message_text_5"), std::string::npos) << same.err;
    const auto selected = run("profile select 1");
    ASSERT_EQ(selected.status, 0) << selected.err;
    EXPECT_EQ(json(selected.out)["selected"].asInt(), 1);
    ASSERT_EQ(run("recoil set 1 0 3 left 7 down 90").status, 0);
    const Json::Value shot = json(run("recoil show 1").out)["shots"][0];
    EXPECT_EQ(shot["x"].asInt(), 3);
    EXPECT_EQ(shot["vertical"].asString(), "down");
    const auto downloaded = run("recoil download", "mouse-receiver");
    ASSERT_EQ(downloaded.status, 0) << downloaded.err;
    EXPECT_EQ(json(downloaded.out)["downloaded"].asInt(), 2920);
}

// This runs in this process, so the fault can target one packet by index. The environment that
// run() passes to the child is set here with setenv instead.
TEST_F(VizorctlKeys, ARefusedKeyTableEndsTheSequenceAndFailsTheRun) {
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("VIZOR_LOG", "off", 1);
    auto runIn = [](vizor::Simulator& sim) {
        std::ostringstream out, err;
        // The no-op deleter keeps the context from deleting the simulator, which lives on this
        // stack frame.
        vizor::cli::CliContext context{std::shared_ptr<vizor::HidBackend>(&sim, [](vizor::HidBackend*) {}), out, err};
        return vizor::cli::runMouse(context, {"key-download"});
    };
    size_t before = 0;
    {
        vizor::Simulator dry;
        dry.plug(vizor::SimModel::mouseCable);
        ASSERT_EQ(runIn(dry), 0);
        const auto packets = dry.commandPackets(vizor::SimModel::mouseCable);
        // A dry run without faults finds the index of the first packet whose byte 3 is the
        // key-table write. This relies on the packet order being the same in both runs.
        while (before < packets.size() && packets[before][3] != vizor::command::kWriteKeyTable)
            ++before;
        ASSERT_LT(before, packets.size());
    }
    vizor::Simulator sim;
    sim.plug(vizor::SimModel::mouseCable);
    // The last field is the packet index found by the dry run, so the lateReply fault lands on the
    // key-table write.
    sim.injectFault(vizor::SimModel::mouseCable,
                    {vizor::SimFault::Kind::lateReply, 0, 0x55, true, 0, static_cast<int>(before)});
    // A second fault of kind statusFF, with every other field left at its default.
    sim.injectFault(vizor::SimModel::mouseCable, {vizor::SimFault::Kind::statusFF});
    EXPECT_EQ(runIn(sim), 1);
    const auto packets = sim.commandPackets(vizor::SimModel::mouseCable);
    ASSERT_GT(packets.size(), before);
    EXPECT_EQ(packets[before][3], vizor::command::kWriteKeyTable);
    bool ended = false;
    // Once any later packet carries kEndSequence, ended stays true.
    for (size_t i = before + 1; i < packets.size(); ++i)
        ended = ended || packets[i][3] == vizor::command::kEndSequence;
    EXPECT_TRUE(ended) << "EndSequence follows the refused write";
}

#endif
