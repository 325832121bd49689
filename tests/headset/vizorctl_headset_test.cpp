// vizorctl headset run as a program on the simulator: its chip store kept beside the state file,
// its settings in a throw-away profile folder.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

namespace vizor::test {
namespace {

// status is -1 unless the program exited normally; json is stdout parsed as JSON.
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

    // Reads a whole file; a missing file yields an empty string.
    static std::string slurp(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    RunResult run(const std::string& arguments, const std::string& environment = {}) {
        const auto out = dir / "out.txt", err = dir / "err.txt";
        // env -u drops simulator and library variables inherited from the test process, and HOME
        // and XDG_DATA_HOME point into the test folder, so a run sees only this test's state and
        // profile. environment comes before the program, so callers can add variables.
        const std::string command =
            "env -u VIZOR_SIMULATE -u VIZOR_SIM_STATE -u VIZOR_CHIP_LIBRARY -u VIZOR_SIM_CHIP_STORE HOME=" +
            dir.string() + " XDG_DATA_HOME=" + (dir / "data").string() + " " + environment + " " VIZORCTL_PATH
            " --simulate=headset --sim-state=" + (dir / "state.json").string() + " headset " + arguments + " >" +
            out.string() + " 2>" + err.string() + " </dev/null";
        RunResult r;
        int raw = std::system(command.c_str());
        // A run killed by a signal records -1, which never equals an expected exit code.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = slurp(err);
        Json::CharReaderBuilder builder;
        std::istringstream in(slurp(out));
        std::string ignored;
        // Parse errors are ignored: output that is not JSON leaves json empty, and field checks on
        // it then fail.
        Json::parseFromStream(builder, in, &r.json, &ignored);
        return r;
    }

    std::filesystem::path dir;
};

TEST_F(VizorctlHeadset, EditsReachTheChipStoreAndTheProfileAcrossRuns) {
    // A fresh folder must show the simulated library loaded, output device type 1 and microphone
    // maximum 12.00.
    RunResult shown = run("show");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(shown.json["library"]["loaded"].asBool());
    EXPECT_EQ(shown.json["outputDevice"]["type"].asInt(), 1);
    EXPECT_EQ(shown.json["microphone"]["max"].asString(), "12.00");

    ASSERT_EQ(run("eq 9").status, 0);
    const auto log = dir / "packets.log";
    // VIZOR_LOG sends this run's log to a file, which must contain the same call block that the
    // property log test expects.
    ASSERT_EQ(run("mic-level 35", "VIZOR_LOG=" + log.string()).status, 0);
    EXPECT_NE(slurp(log).find("属性控制\nset type=2 property=VolumeScalarControl channel=-1 value=0.35 result=0\n"),
              std::string::npos)
        << slurp(log);
    ASSERT_EQ(run("curve-save Arena").status, 0);
    // The second name differs only in case, so the save fails with status 1 and message_text_5 on
    // stderr.
    RunResult duplicate = run("curve-save ARENA");
    EXPECT_EQ(duplicate.status, 1);
    EXPECT_NE(duplicate.err.find("message_text_5"), std::string::npos) << duplicate.err;

    // The chip store lies beside the state file with .chip appended; the later show must read back
    // the level, preset, bands and curve set by the earlier runs.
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
    // Status 2 marks a usage error, and each of these argument lists must produce it.
    EXPECT_EQ(run("eq 14").status, 2);
    EXPECT_EQ(run("eq-band 10 0").status, 2);
    EXPECT_EQ(run("mic maybe").status, 2);

    // An unloadable library is not fatal for show: it gives status 0, loaded false and an
    // unavailable note on stderr. A change such as mic off with a relative path fails with status
    // 1.
    RunResult nowhere = run("show", "VIZOR_CHIP_LIBRARY=/nowhere/libchip.so");
    EXPECT_EQ(nowhere.status, 0) << nowhere.err;
    EXPECT_FALSE(nowhere.json["library"]["loaded"].asBool());
    EXPECT_NE(nowhere.err.find("unavailable"), std::string::npos);
    EXPECT_EQ(run("mic off", "VIZOR_CHIP_LIBRARY=relative/libchip.so").status, 1);
}

// The twelve light reports of a static red, byte for byte: red 255 goes out as the firmware's
// ceiling 0xF7, for both zones; green and blue stay dark.
const std::vector<std::string> kStaticRedReports = {
    "ff 22 aa 00 f7 f7 f7 f7 f7 f7 f7 00 00 00 00 00 00", "ff 22 ad 00 f7 f7 f7 f7 f7 f7 00 00 00 00 00 00 00",
    "ff 44 aa 00 f7 f7 f7 f7 f7 f7 f7 00 00 00 00 00 00", "ff 44 ad 00 f7 f7 f7 f7 f7 f7 00 00 00 00 00 00 00",
    "ff 22 ab 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "ff 22 ae 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
    "ff 44 ab 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "ff 44 ae 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
    "ff 22 ac 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "ff 22 af 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
    "ff 44 ac 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "ff 44 af 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
};

// Gives the unspaced form in which the state file's memory keeps the reports.
std::string withoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

TEST_F(VizorctlHeadset, StaticColourReachesTheHeadsetAsTwelveReportsWithOrWithoutTheChipLibrary) {
    // One pass uses the simulated library and one uses a library that cannot load; the reports
    // must be identical either way.
    const std::string cases[] = {"", "VIZOR_CHIP_LIBRARY=/nowhere/libchip.so"};
    for (const std::string& environment : cases) {
        SCOPED_TRACE(environment.empty() ? "simulated chip library" : environment);
        // Removing the state file and the log resets the simulated headset and the log between the
        // two passes.
        std::filesystem::remove(dir / "state.json");
        const auto log = dir / "light.log";
        std::filesystem::remove(log);
        ASSERT_EQ(run("light effect 3", environment).status, 0);
        // The effect is chosen in one run and the colour in the next, which alone writes to the
        // log.
        RunResult red = run("light colour ff0000", environment + " VIZOR_LOG=" + log.string());
        ASSERT_EQ(red.status, 0) << red.err;
        ASSERT_EQ(red.json["reports"].size(), 12u);
        // The log must hold the heading line followed by the twelve reports in order, and the
        // headset memory the same reports joined without spaces.
        std::string expectedBlock = "灯光报告\n", expectedMemory;
        for (size_t i = 0; i < 12; ++i) {
            EXPECT_EQ(red.json["reports"][static_cast<int>(i)].asString(), kStaticRedReports[i]) << "report " << i;
            expectedBlock += kStaticRedReports[i] + "\n";
            expectedMemory += withoutSpaces(kStaticRedReports[i]);
        }
        EXPECT_NE(slurp(log).find(expectedBlock), std::string::npos) << slurp(log);

        // The simulated headset keeps the last twelve reports in its memory, so in the state file.
        Json::Value state;
        std::istringstream stateText(slurp(dir / "state.json"));
        Json::CharReaderBuilder builder;
        std::string ignored;
        ASSERT_TRUE(Json::parseFromStream(builder, stateText, &state, &ignored));
        EXPECT_EQ(state["devices"]["headset"]["memory"]["lightReports"].asString(), expectedMemory);
        // The 21-byte record went to the headset: static effect code, colour ff 00 00.
        const std::string config = state["devices"]["headset"]["memory"]["config"].asString();
        // The config is hex text with two characters per byte, so substr(12, 6) covers bytes 6 to
        // 8.
        EXPECT_EQ(config.substr(2 * 6, 6), "ff0000") << config.substr(0, 42);

        RunResult shown = run("show", environment);
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.json["light"]["colour"].asString(), "#ff0000");
        // loaded is true only on the pass with the simulated library.
        EXPECT_EQ(shown.json["library"]["loaded"].asBool(), environment.empty());
    }
}

TEST_F(VizorctlHeadset, LightUsage) {
    // Each argument list here must end with status 2.
    const char* bad[] = {"light", "light colour zz", "light preview", "light preview --ms", "light preview --ms -1",
                         "light preview 100", "light brightness 5"};
    for (const char* arguments : bad) EXPECT_EQ(run(arguments).status, 2) << arguments;
}

TEST_F(VizorctlHeadset, PreviewPushesTheFramesToTheHeadset) {
    ASSERT_EQ(run("light effect 0").status, 0);  // the wave keeps changing
    RunResult preview = run("light preview --ms 300");
    ASSERT_EQ(preview.status, 0) << preview.err;
    // More than one push within 300 ms shows that frames were sent repeatedly; the output still
    // lists twelve reports.
    EXPECT_GT(preview.json["pushes"].asUInt64(), 1u);
    EXPECT_EQ(preview.json["reports"].size(), 12u);
}

}  // namespace
}  // namespace vizor::test
