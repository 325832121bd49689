// vizorctl headset run as a program on the simulator: its chip store kept beside the state file,
// its settings in a throw-away profile folder.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <json/json.h>

namespace vizor::test {
namespace {

struct RunResult {
    int status = -1;
    std::string err;
    Json::Value json;
};

class VizorctlHeadset : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vizorctl-headset-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::string slurp(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    RunResult run(const std::string& arguments, const std::string& environment = {}) {
        const auto out = dir / "out.txt", err = dir / "err.txt";
        const std::string command =
            "env -u VIZOR_SIMULATE -u VIZOR_SIM_STATE -u VIZOR_CHIP_LIBRARY -u VIZOR_SIM_CHIP_STORE HOME=" +
            dir.string() + " XDG_DATA_HOME=" + (dir / "data").string() + " " + environment + " " VIZORCTL_PATH
            " --simulate=headset --sim-state=" + (dir / "state.json").string() + " headset " + arguments + " >" +
            out.string() + " 2>" + err.string() + " </dev/null";
        RunResult r;
        int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = slurp(err);
        Json::CharReaderBuilder builder;
        std::istringstream in(slurp(out));
        std::string ignored;
        Json::parseFromStream(builder, in, &r.json, &ignored);
        return r;
    }

    std::filesystem::path dir;
};

TEST_F(VizorctlHeadset, EditsReachTheChipStoreAndTheProfileAcrossRuns) {
    RunResult shown = run("show");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(shown.json["library"]["loaded"].asBool());
    EXPECT_EQ(shown.json["outputDevice"]["type"].asInt(), 1);
    EXPECT_EQ(shown.json["microphone"]["max"].asString(), "12.00");

    ASSERT_EQ(run("eq 9").status, 0);
    const auto log = dir / "packets.log";
    ASSERT_EQ(run("mic-level 35", "VIZOR_LOG=" + log.string()).status, 0);
    EXPECT_NE(slurp(log).find("属性控制\nset type=2 property=VolumeScalarControl channel=-1 value=0.35 result=0\n"),
              std::string::npos)
        << slurp(log);
    ASSERT_EQ(run("curve-save Arena").status, 0);
    RunResult duplicate = run("curve-save ARENA");
    EXPECT_EQ(duplicate.status, 1);
    EXPECT_NE(duplicate.err.find("message_text_5"), std::string::npos) << duplicate.err;

    EXPECT_TRUE(std::filesystem::exists(dir / "state.json.chip"));
    RunResult after = run("show");
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.json["settings"]["MicInValue"].asInt(), 35);
    EXPECT_EQ(after.json["settings"]["EqType"].asInt(), 9);
    EXPECT_EQ(after.json["bands"][9].asInt(), 16);
    ASSERT_EQ(after.json["curves"].size(), 1u);
    EXPECT_EQ(after.json["curves"][0].asString(), "Arena");
}

TEST_F(VizorctlHeadset, UsageAndMissingLibrary) {
    EXPECT_EQ(run("eq 14").status, 2);
    EXPECT_EQ(run("eq-band 10 0").status, 2);
    EXPECT_EQ(run("mic maybe").status, 2);

    RunResult nowhere = run("show", "VIZOR_CHIP_LIBRARY=/nowhere/libchip.so");
    EXPECT_EQ(nowhere.status, 0) << nowhere.err;
    EXPECT_FALSE(nowhere.json["library"]["loaded"].asBool());
    EXPECT_NE(nowhere.err.find("unavailable"), std::string::npos);
    EXPECT_EQ(run("mic off", "VIZOR_CHIP_LIBRARY=relative/libchip.so").status, 1);
}

}  // namespace
}  // namespace vizor::test
