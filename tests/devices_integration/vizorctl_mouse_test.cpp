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

#include "vizorctl_fixture.h"

namespace fs = std::filesystem;

namespace {

class VizorctlMouse : public vizor::test::VizorctlFixture {
protected:
    // Passes "mouse" to the fixture. show() expects status 0 from "show" with the given models,
    // the cable mouse by default.
    VizorctlMouse() : VizorctlFixture("mouse", "mouse-cable", "mouse") {}
    Json::Value show(const std::string& models = "mouse-cable") { return json("show", 0, models); }
};

}  // namespace

// A DPI written over the cable is read through the receiver. Array index 2 is stage 3. It keeps
// the typed 1201 in dpi while shownDpi reports 1250.
TEST_F(VizorctlMouse, TypedDpiIsKeptAcrossRunsAndShownRounded) {
    std::string out;
    ASSERT_EQ(run("dpi 3 1201", out), 0);
    const Json::Value state = show("mouse-receiver");
    EXPECT_EQ(state["link"].asString(), "receiver");
    EXPECT_EQ(state["stages"][2]["stage"].asInt(), 3) << "numbered as the page shows them";
    EXPECT_EQ(state["stages"][2]["dpi"].asInt(), 1201);
    EXPECT_EQ(state["stages"][2]["shownDpi"].asInt(), 1250);
}

// The state file after a plain show is compared with the file after pointer-speed 12. It must not
// change, yet a later show reports speed 12.
TEST_F(VizorctlMouse, PointerSpeedGoesToTheProfileOnly) {
    std::string out;
    ASSERT_EQ(run("show", out), 0);
    const std::string memoryBefore = stateFile();
    ASSERT_EQ(run("pointer-speed 12", out), 0);
    EXPECT_EQ(stateFile(), memoryBefore) << "the mouse's memory is untouched";
    EXPECT_EQ(show()["pointer"]["speed"].asInt(), 12) << "the profile keeps it";
}

// Out-of-range stage, rate or colour arguments give status 2. A run with only the pad plugged
// gives 1.
TEST_F(VizorctlMouse, BadArgumentsAndNoMouse) {
    std::string out;
    EXPECT_EQ(run("polling-rate 9", out), 2);
    EXPECT_EQ(run("dpi 7 800", out), 2);
    EXPECT_EQ(run("stage-colour 1 red", out), 2);
    EXPECT_EQ(run("show", out, "mousepad"), 1) << "no mouse plugged";
}

// Every edit takes what its control on the page can show, and nothing else.
TEST_F(VizorctlMouse, EditsFollowThePagesRules) {
    struct Case {
        const char* args;
        int status;
        const char* says;  // part of stderr; empty: nothing to check
    };
    // The cases run in order and depend on each other: stage 4 is switched off, then selecting it
    // is refused; it is switched on and selected; then switching it off is refused because it is
    // active. Clamped values still exit 0 but warn on stderr.
    const Case cases[] = {
        {"debounce 4", 0, ""},
        {"debounce 5", 2, "0-4"},
        {"lift-off-height 2", 0, ""},
        {"lift-off-height 3", 2, "0-2"},
        {"pointer-speed 20", 0, ""},
        {"pointer-speed 60000", 2, "1-20"},
        {"pointer-speed 0", 2, "1-20"},
        {"scroll-lines 21", 2, "1-20"},
        {"double-click 199", 2, "200-900"},
        {"double-click 900", 0, ""},
        {"dpi 0 800", 2, "STAGE must be 1 to 6"},
        {"dpi 6 0", 0, "DPI 0 clamped to 100"},
        {"dpi-slider 6 30000", 0, "DPI 30000 clamped to 26000"},
        {"stage-enable 4 off", 0, ""},
        {"stage-select 4", 1, "a switched-off stage cannot be made active"},
        {"stage-enable 4 on", 0, ""},
        {"stage-select 4", 0, ""},
        {"stage-enable 4 off", 1, "the active stage cannot be switched off"},
    };
    std::string out;
    for (const Case& c : cases) {
        // lastErr is read after each run. An empty says always matches, because find("") returns
        // 0.
        EXPECT_EQ(run(c.args, out), c.status) << c.args << ": " << lastErr;
        EXPECT_NE(lastErr.find(c.says), std::string::npos) << c.args << ": " << lastErr;
    }
    // Stage 4 is still active and enabled because the last switch-off was refused. Stage 6 holds
    // 26000 because the slider clamp ran after "dpi 6 0". Debounce 4 and speed 20 come from the
    // accepted cases.
    const Json::Value state = show();
    EXPECT_EQ(state["activeStage"].asInt(), 4);
    EXPECT_TRUE(state["stages"][3]["enabled"].asBool());
    EXPECT_EQ(state["stages"][5]["dpi"].asInt(), 26000);
    EXPECT_EQ(state["sensor"]["debounce"].asInt(), 4);
    EXPECT_EQ(state["pointer"]["speed"].asInt(), 20);
}

#endif
