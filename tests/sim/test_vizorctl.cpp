// vizorctl run as a program on the simulator, as a user runs it.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <json/json.h>

#include "sim/descriptor_writer.h"
#include "sim_fixture.h"
#include "transport/result_codes.h"

namespace vizor::test {
namespace {

// json stays null when stdout is not JSON, because parse errors are ignored in run.
struct RunResult {
    int status = -1;
    std::string out, err;
    Json::Value json;
};

class VizorctlTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vizorctl-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A file that cannot be opened yields an empty string.
    static std::string slurp(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs vizorctl with the environment prefix and arguments; parses stdout as JSON when it is.
    RunResult run(const std::string& environment, const std::string& arguments) {
        const auto out = dir / "out.txt", err = dir / "err.txt";
        // Variables in environment come after env -u, so a test can set them for the child alone;
        // these paths are not quoted.
        const std::string command = "env -u VIZOR_SIMULATE -u VIZOR_SIM_STATE " + environment + " " VIZORCTL_PATH " " +
                                    arguments + " >" + out.string() + " 2>" + err.string() + " </dev/null";
        RunResult r;
        int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        Json::CharReaderBuilder builder;
        std::istringstream in(r.out);
        std::string ignored;
        Json::parseFromStream(builder, in, &r.json, &ignored);
        return r;
    }

    // The search resumes at at + 1, so overlapping matches all count; "aa" occurs twice in "aaa".
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    std::filesystem::path dir;
};

// --simulate with no model plugs three devices, in the order mouse, mousepad, headset; each field
// is hex with two characters per byte, so 68 characters are 34 bytes of device info and 12
// characters are 6 status bytes.
TEST_F(VizorctlTest, InfoReadsTheDefaultDevicesAndLogsEveryPacket) {
    const auto log = dir / "packets.log";
    RunResult r = run("VIZOR_LOG=" + log.string(), "--simulate info");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json::Value& devices = r.json["devices"];
    ASSERT_EQ(devices.size(), 3u) << r.out;
    const std::vector<std::pair<std::string, size_t>> expected{{"mouse", 95}, {"mousepad", 34}, {"headset", 34}};
    for (Json::ArrayIndex i = 0; i < devices.size(); ++i) {
        const Json::Value& d = devices[i];
        EXPECT_EQ(d["device"].asString(), expected[i].first);
        EXPECT_EQ(d["deviceInfo"].asString().size(), 68u);
        EXPECT_EQ(d["config"].asString().size(), 2 * expected[i].second) << d["device"];
        EXPECT_EQ(d["status"].asString().size(), 12u);
        EXPECT_FALSE(d.isMember("error"));
    }
    EXPECT_EQ(devices[0]["keyCount"].asInt(), 11);
    EXPECT_EQ(devices[0]["link"].asString(), "cable");

    const std::string packets = slurp(log);
    EXPECT_GT(count(packets, "命令"), 10u);
    // Every command line in the log has a matching reply line, and there are more than 10 of each.
    EXPECT_EQ(count(packets, "命令"), count(packets, "返回"));
}

// Through the receiver the mouse reports the receiver link as wireless; from a state file with the
// mouse off, the run exits non-zero but still prints the device with an error and names "mouse
// (receiver)" on stderr.
TEST_F(VizorctlTest, InfoThroughTheReceiverAndWithTheMouseSwitchedOff) {
    RunResult on = run("VIZOR_LOG=off", "--simulate=mouse-receiver info");
    ASSERT_EQ(on.status, 0) << on.err;
    ASSERT_EQ(on.json["devices"].size(), 1u);
    EXPECT_EQ(on.json["devices"][0]["link"].asString(), "receiver");
    EXPECT_TRUE(on.json["devices"][0]["wireless"].asBool());

    const std::string state = (dir / "state.json").string();
    Simulator sim;
    sim.setMousePowered(false);
    ASSERT_TRUE(sim.saveState(state));
    RunResult off = run("VIZOR_LOG=off VIZOR_SIMULATE=mouse-receiver VIZOR_SIM_STATE=" + state, "info");
    EXPECT_NE(off.status, 0);
    ASSERT_EQ(off.json["devices"].size(), 1u) << off.out;
    EXPECT_TRUE(off.json["devices"][0].isMember("error"));
    EXPECT_NE(off.err.find("mouse (receiver)"), std::string::npos) << off.err;
}

TEST_F(VizorctlTest, StateFileKeepsAWriteForTheNextRun) {
    const std::string state = (dir / "state.json").string();
    {
        logging::off();
        auto sim = std::make_shared<Simulator>();
        sim->setStateFile(state);
        sim->plug(SimModel::mouseCable);
        CommandChannel channel(sim);
        ASSERT_EQ(channel.openInterface(LinkMode::wired, sim->commandPath(SimModel::mouseCable)), 1);
        channel.setLinkMode(1);
        channel.setConnected(true);
        // Only the first two bytes are written: 0x20 | 0x03 << 8 = 800, the dpi in the comment.
        const uint8_t stage[3] = {0x20, 0x03};  // stage 0 at 800 dpi
        ASSERT_EQ(channel.WriteConfig(stage, 2, 16), kOk);
    }
    RunResult r = run("VIZOR_LOG=off", "--simulate=mouse-cable --sim-state=" + state + " info");
    ASSERT_EQ(r.status, 0) << r.err;
    // The write went to config offset 16, which is hex characters 32 to 35, where the bytes 0x20
    // and 0x03 read "2003".
    EXPECT_EQ(r.json["devices"][0]["config"].asString().substr(32, 4), "2003");
}

TEST_F(VizorctlTest, ListMarksSlotRowsAndSupportedOnlyFilters) {
    RunResult all = run("", "list --simulate=keyboard");
    ASSERT_EQ(all.status, 0) << all.err;
    // For the keyboard the list prints 5 lines, and exactly one is marked for each of slots 0 and
    // 1.
    EXPECT_EQ(count(all.out, "\n"), 5u) << all.out;
    EXPECT_EQ(count(all.out, "slot 0: keyboard command"), 1u) << all.out;
    EXPECT_EQ(count(all.out, "slot 1: keyboard notification"), 1u) << all.out;

    RunResult supported = run("VIZOR_SIMULATE=headset", "list --supported-only");
    EXPECT_EQ(supported.status, 0);
    // --supported-only with the headset leaves a single line.
    EXPECT_EQ(count(supported.out, "\n"), 1u) << supported.out;

    // An unknown model fails with exit code 2, as the other argument errors do.
    EXPECT_EQ(run("", "--simulate=toaster list").status, 2);
}

// The descriptor has 3 one-bit buttons and 5 constant bits, which make 1 byte, plus 8-bit X and Y;
// those 3 data bytes and the leading report-ID byte give the expected input length of 4.
TEST_F(VizorctlTest, DescriptorDecodesABootMouse) {
    DescriptorWriter w;
    w.usagePage(0x01).usage(0x02).beginApplication().usage(0x01).beginPhysical();
    w.usagePage(0x09).usageMinimum(1).usageMaximum(3).logicalMinimum(0).logicalMaximum(1);
    w.reportCount(3).reportSize(1).input(DescriptorWriter::kVariable);
    w.reportCount(1).reportSize(5).input(DescriptorWriter::kConstant);
    w.usagePage(0x01).usage(0x30).usage(0x31).logicalMinimum(-127).logicalMaximum(127);
    w.reportSize(8).reportCount(2).input(DescriptorWriter::kVariable | DescriptorWriter::kRelative);
    w.endCollection().endCollection();
    const auto file = dir / "boot-mouse.bin";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(w.bytes().data()), static_cast<std::streamsize>(w.bytes().size()));

    RunResult r = run("", "descriptor " + file.string());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.json["collections"].size(), 1u) << r.out;
    EXPECT_EQ(r.json["collections"][0]["usagePageValue"].asUInt(), 1u);
    EXPECT_EQ(r.json["collections"][0]["usageValue"].asUInt(), 2u);
    EXPECT_EQ(r.json["collections"][0]["inputReportByteLength"].asUInt(), 4u);

    // A descriptor file that does not exist must give a non-zero exit.
    EXPECT_NE(run("", "descriptor " + (dir / "missing").string()).status, 0);
}

}  // namespace
}  // namespace vizor::test
