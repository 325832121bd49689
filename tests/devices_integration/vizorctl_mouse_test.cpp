// vizorctl mouse on the simulator, run as a program: edits survive into the next run.
#ifdef VIZORCTL_PATH

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <json/json.h>

namespace fs = std::filesystem;

namespace {

class VizorctlMouse : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vizorctl-mouse-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs vizorctl with the simulator and a state file; returns the exit status, fills out.
    int run(const std::string& args, std::string& out, const std::string& models = "mouse-cable") const {
        const std::string command = "XDG_DATA_HOME='" + (dir / "data").string() + "' VIZOR_LOG=off '" +
                                    VIZORCTL_PATH + "' --simulate=" + models + " --sim-state='" +
                                    (dir / "state.json").string() + "' mouse " + args + " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        std::array<char, 4096> buffer{};
        out.clear();
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
            out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Json::Value show(const std::string& models = "mouse-cable") const {
        std::string out;
        EXPECT_EQ(run("show", out, models), 0);
        Json::Value root;
        std::istringstream in(out);
        in >> root;
        return root;
    }
    std::string stateFile() const {
        std::ifstream in(dir / "state.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

}  // namespace

TEST_F(VizorctlMouse, TypedDpiIsKeptAcrossRunsAndShownRounded) {
    std::string out;
    ASSERT_EQ(run("dpi 2 1201", out), 0);
    const Json::Value state = show("mouse-receiver");
    EXPECT_EQ(state["link"].asString(), "receiver");
    EXPECT_EQ(state["stages"][2]["dpi"].asInt(), 1201);
    EXPECT_EQ(state["stages"][2]["shownDpi"].asInt(), 1250);
}

TEST_F(VizorctlMouse, PointerSpeedGoesToTheProfileOnly) {
    std::string out;
    ASSERT_EQ(run("show", out), 0);
    const std::string memoryBefore = stateFile();
    ASSERT_EQ(run("pointer-speed 12", out), 0);
    EXPECT_EQ(stateFile(), memoryBefore) << "the mouse's memory is untouched";
    EXPECT_EQ(show()["pointer"]["speed"].asInt(), 12) << "the profile keeps it";
}

TEST_F(VizorctlMouse, BadArgumentsAndNoMouse) {
    std::string out;
    EXPECT_EQ(run("polling-rate 9", out), 2);
    EXPECT_EQ(run("dpi 6 800", out), 2);
    EXPECT_EQ(run("stage-colour 1 red", out), 2);
    EXPECT_EQ(run("show", out, "mousepad"), 1) << "no mouse plugged";
}

#endif
