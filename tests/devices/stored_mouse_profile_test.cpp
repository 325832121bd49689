/*
 * Tests StoredMouseProfile on a fresh folder per test, with the delivered defaults read from the
 * source tree's DefaultData folder. One test edits DPI stages, active stage, settings and light,
 * then saves, reopens and finally resets to the defaults. The other writes a light config with
 * keyboard and mouse mode lists plus per-mode .light files. It then checks which user mode names
 * the mouse sees and which effect steps each effect index plays.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devices/stored_mouse_profile.h"
#include "source_data_dir.h"

using namespace vizor;
namespace fs = std::filesystem;

namespace {

class StoredMouseProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps runs of the test binary side by side from sharing a
        // folder, and remove_all clears whatever a crashed run left behind.
        folder = fs::temp_directory_path() / ("vizor-mouse-profile-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    StoredMouseProfile open() const {
        return StoredMouseProfile(folder.string() + "/", std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/");
    }
    fs::path folder;
};

}  // namespace

TEST_F(StoredMouseProfileTest, EditsSurviveAReopen) {
    {
        StoredMouseProfile profile = open();
        std::vector<MouseDpiStage> stages = profile.dpiStages();
        ASSERT_EQ(stages.size(), 6u) << "seeded from the delivered default";
        EXPECT_FALSE(profile.effectCodes().empty());
        stages[2].dpiX = 1201;
        profile.storeDpiStages(stages);
        profile.storeActiveStage(2);
        MouseSettings settings = profile.settings();
        settings.set(MouseSetting::pointerSpeed, 7);
        settings.set(MouseSetting::keyDelay, 3);
        profile.storeSettings(settings);
        MouseLight light = profile.light();
        light.red = 12;
        profile.storeLight(light);
        ASSERT_TRUE(profile.save());
    }
    StoredMouseProfile again = open();
    EXPECT_EQ(again.dpiStages().at(2).dpiX, 1201);
    EXPECT_EQ(again.activeStage(), 2);
    EXPECT_EQ(again.settings().get(MouseSetting::pointerSpeed), 7);
    EXPECT_EQ(again.settings().get(MouseSetting::keyDelay), 3);
    EXPECT_EQ(again.light().red, 12);

    // Resetting restores the delivered stages, so stage 2 loses the 1201 written above.
    ASSERT_TRUE(again.resetToDefault());
    EXPECT_NE(again.dpiStages().at(2).dpiX, 1201);
}

TEST_F(StoredMouseProfileTest, UserLightModesNameAndPlayTheirOwnEffectList) {
    // Keyboard modes first, then the mouse's: a mode's name and its effect come from one list.
    {
        // LightInfo holds the keyboard's list first and the mouse's second; only the second list's
        // names are expected as userNames. "Away" has a Guid that climbs out of the folder.
        std::ofstream config(folder / "quelt_light.config");
        config << R"({"LightInfo": [[{"LightName": "Keys", "Guid": "kb"}],
                                   [{"LightName": "Party", "Guid": "party"}, {"LightName": "Away", "Guid": "../away"}]]})";
        std::ofstream party(folder / "party.light");
        party << R"({"LEDEffectList": [{"LEDREGMode": 2, "LEDBrightness": 4, "red": 9, "Time": 500},
                                       {"LEDREGMode": 0, "LEDBrightness": 3, "red": 7, "Time": 250}]})";
        // kb.light exists, so the empty results below come from the mouse's mode lookup and not
        // from a missing keyboard file.
        std::ofstream keys(folder / "kb.light");
        keys << R"({"LEDEffectList": [{"LEDREGMode": 1, "Time": 100}]})";
    }
    StoredMouseProfile profile = open();
    EXPECT_EQ(profile.catalogue().userNames(), (std::vector<std::string>{"Party", "Away"}));
    const struct {
        int effect;
        std::vector<uint8_t> reds;  // of the steps played
    } cases[] = {
        {3, {}},        // a catalogue effect has no list of its own
        {12, {9, 7}},   // the first user mode
        {13, {}},       // a name that would leave the folder is not followed
        {14, {}},       // past the user's modes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        // Each case changes only effectIndex on the current light, so userEffect depends on the
        // index alone.
        MouseLight light = profile.light();
        light.effectIndex = static_cast<uint8_t>(c.effect);
        profile.storeLight(light);
        std::vector<uint8_t> reds;
        for (const LightEffectStep& step : profile.userEffect())
            reds.push_back(step.red);
        EXPECT_EQ(reds, c.reds);
    }
}
