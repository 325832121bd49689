// vizorctl's lighting commands on the simulator, run as a program.
#ifdef VIZORCTL_PATH

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include <json/json.h>

#include "vizorctl_fixture.h"

namespace fs = std::filesystem;

namespace {

// Passes "light" and the model list mouse-cable,mousepad to the fixture. The calls below that pass
// a model list of their own run with just those models.
class VizorctlLight : public vizor::test::VizorctlFixture {
protected:
    VizorctlLight() : VizorctlFixture("light", "mouse-cable,mousepad") {}
};

}  // namespace

// Effect 3 is kept and shown again by a later run with only the pad plugged. Green 300 still gives
// "ff" in the two characters at offset 3 of colour. Brightness 7 and the unknown attribute
// "wobble" are usage errors (status 2).
TEST_F(VizorctlLight, PadEditsAreKeptAndShown) {
    EXPECT_EQ(json("mousepad light effect 3")["light"]["effect"].asInt(), 3);
    const Json::Value green = json("mousepad light green 300");
    EXPECT_EQ(green["light"]["colour"].asString().substr(3, 2), "ff");
    const Json::Value shown = json("mousepad show", 0, "mousepad");
    EXPECT_EQ(shown["light"]["effect"].asInt(), 3);
    EXPECT_EQ(shown["record"][1].asInt(), 3);
    EXPECT_EQ(shown["info"].size(), 34u);
    std::string out;
    EXPECT_EQ(run("mousepad light brightness 7", out), 2);
    EXPECT_EQ(run("mousepad light wobble 1", out), 2);
}

// same-mode fails while the pad's effect is 0, and also with the pad plugged alone. With effect 3
// and the mouse plugged it succeeds, and the mouse then reports effect 3.
TEST_F(VizorctlLight, SameModeIsRefusedWhereThePageHidesIt) {
    std::string out;
    json("mousepad light effect 0");
    EXPECT_EQ(run("mousepad light same-mode", out), 1) << "wave has no shared effect";
    json("mousepad light effect 3", 0, "mousepad");
    EXPECT_EQ(run("mousepad light same-mode", out, "mousepad"), 1) << "alone: no other device";
    EXPECT_EQ(run("mousepad light same-mode", out), 0);
    EXPECT_EQ(json("mouse show")["light"]["effect"].asInt(), 3);
}

// For the mouse's static effect after brightness 3, a 100 preview gives one frame at t 0 with a
// step of 16. The fourth value of LED 0 is 195. The pad's step is 10. A non-numeric length is a
// usage error.
TEST_F(VizorctlLight, MouseLightAndPreview) {
    EXPECT_EQ(json("mouse light effect 3")["light"]["effect"].asInt(), 3);
    json("mouse light brightness 3");
    const Json::Value preview = json("mouse light preview 100");
    EXPECT_EQ(preview["stepMs"].asInt(), 16);
    ASSERT_EQ(preview["frames"].size(), 1u) << "static: one frame";
    EXPECT_EQ(preview["frames"][0]["t"].asInt(), 0);
    EXPECT_EQ(preview["frames"][0]["leds"][0][3].asInt(), 195);
    const Json::Value pad = json("mousepad light preview 50", 0, "mousepad");
    EXPECT_EQ(pad["stepMs"].asInt(), 10);
    std::string out;
    EXPECT_EQ(run("mouse light preview x", out), 2);
}

// A profile added through the pad is still listed when only the cable mouse is plugged. rename
// with no name is status 2.
TEST_F(VizorctlLight, PadProfileCommands) {
    const Json::Value added = json("mousepad profile add");
    EXPECT_EQ(added["profiles"].size(), 2u);
    const Json::Value listed = json("mousepad profile list", 0, "mouse-cable");
    EXPECT_EQ(listed["profiles"].size(), 2u) << "the profiles are there without the pad";
    std::string out;
    EXPECT_EQ(run("mousepad profile rename", out), 2);
}

#endif
