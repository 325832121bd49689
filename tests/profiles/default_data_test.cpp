/*
 * Checks the data files shipped under VIZOR_DEFAULT_DATA_DIR. Each device kind's default profile
 * must load and carry key, light and list sections. Mouse, keyboard and headset defaults must hold
 * the counts, ranges and key codes that their readers return. The effect catalogue must have the
 * expected number of entries per device kind, and the audio file must carry its styles. A last
 * test sets and unsets environment variables to see the data and profile path functions follow
 * them, restoring HOME afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "profiles/data_paths.h"
#include "profiles/headset_profile.h"
#include "profiles/json_file_store.h"
#include "profiles/keyboard_profile.h"
#include "profiles/mouse_profile.h"
#include "temp_folder.h"

namespace vizor {
namespace {

const std::string kDefaults = VIZOR_DEFAULT_DATA_DIR;

// Points the default path at the same file it loads. A failed ASSERT here ends only this helper,
// so the caller's checks still run on an empty profile and add their own failures.
template <class Profile>
void loadDefault(Profile& profile, const char* folder) {
    profile.setDefaultProfilePath(kDefaults + folder + ".Json");
    ASSERT_FALSE(profile.loadProfile(kDefaults + folder + ".Json").isNull()) << folder;
}

TEST(DefaultData, EveryKindCarriesAKeyListAndALightInfo) {
    for (const char* folder : {"mouse", "keyboard", "MousePad", "HD"}) {
        CBasicProfiledata profile;
        loadDefault(profile, folder);
        EXPECT_TRUE(profile.entry()["KeyList"].isArray()) << folder;
        EXPECT_TRUE(profile.entry()["LightInfo"].isObject()) << folder;
        EXPECT_TRUE(profile.entry()["LightList"].isArray()) << folder;
    }
}

TEST(DefaultData, MouseMatchesItsDeviceRecords) {
    CMouseProfiledata mouse;
    loadDefault(mouse, "mouse");
    // Six stages with DPI from 100 to 26000 in steps of 50. The active stage must index one of
    // them.
    std::vector<DpiStage> stages = mouse.readDpiStages();
    ASSERT_EQ(stages.size(), 6u);
    for (const auto& stage : stages) {
        EXPECT_GE(stage.dpiX, 100);
        EXPECT_LE(stage.dpiX, 26000);
        EXPECT_EQ(stage.dpiX % 50, 0);
    }
    EXPECT_LT(mouse.activeDpiStage(), 6);
    MouseSystemStages system = mouse.readMouseSystem();
    // Sleep time is split across two fields, so only both being zero counts as unset.
    EXPECT_FALSE(system.sleepTime == 0 && system.sleepTimeHigh == 0);
    EXPECT_LE(system.reportRate, 4);
    EXPECT_LE(system.dormancyTime, 6);
    EXPECT_LE(system.keyDelay, 5);

    // The eleven buttons with the codes by which the mouse's key layout names them.
    const uint32_t codes[] = {0x100100, 0x100200, 0x100400, 0x101000, 0x100800, 0x130100,
                              0x130200, 0x130300, 0xA01B00, 0x169001, 0x147802};
    std::vector<KeyAssignment> keys = mouse.readKeyList();
    // Codes are compared by position, so the order of the key list matters as much as its content.
    // Defaults also require current assignments to equal factory ones.
    ASSERT_EQ(keys.size(), 11u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(toProfileValue(keys[i].factory), codes[i]) << i;
        EXPECT_EQ(keys[i].current, keys[i].factory) << i;
    }
}

TEST(DefaultData, KeyboardAndHeadset) {
    CKeyboardProfiledata keyboard;
    loadDefault(keyboard, "keyboard");
    std::vector<KeyAssignment> keys = keyboard.readKeyList();
    ASSERT_EQ(keys.size(), 170u);
    EXPECT_EQ(toProfileValue(keys[0].factory), 0x200029u);    // Esc
    EXPECT_EQ(toProfileValue(keys[120].factory), 0xD0A201u);  // M1
    EXPECT_EQ(toProfileValue(keys[125].factory), 0x208000u);  // right Win
    EXPECT_EQ(toProfileValue(keys[169].factory), 0x200000u);
    EXPECT_LE(keyboard.readKeyboardSystem().pollingRate, 3);
    // Asking for colours 0 to 170 must return one per keyboard key.
    EXPECT_EQ(keyboard.readCustomLightColors(0, 170).size(), 170u);

    CDu6533Profiledata headset;
    loadDefault(headset, "HD");
    // Two presets out of the range 1 to 12 are checked band by band. Each has ten values, some of
    // them negative.
    EXPECT_EQ(headset.readEqBands(1), (std::vector<int>{7, 11, 2, -3, -1, 4, 9, 12, 9, 5}));
    EXPECT_EQ(headset.readEqBands(12), (std::vector<int>{2, 1, -2, -4, -8, 4, 12, 16, 18, 15}));
    HeadsetSystemSetStages system = headset.readHeadsetSystem();
    EXPECT_GE(system.eqType, 1);
    EXPECT_LE(system.eqType, 12);
}

TEST(DefaultData, CataloguesAndMusicStyles) {
    JsonFileStore files;
    Json::Value catalogue = files.readJsonFile(kDefaults + "default_light.json");
    // Order follows the catalogue's array index: keyboard 0, mouse 1, mouse pad 2, headset 3.
    const unsigned effectCounts[] = {31, 12, 9, 9};  // keyboard, mouse, mouse pad, headset
    ASSERT_EQ(catalogue["DefaultLightName"].size(), 4u);
    for (unsigned type = 0; type < 4; ++type) {
        const Json::Value& effects = catalogue["DefaultLightName"][type];
        ASSERT_EQ(effects.size(), effectCounts[type]) << type;
        for (const auto& effect : effects) {
            EXPECT_TRUE(effect["LightName"].isString());
            EXPECT_TRUE(effect["visible"].isBool());
            EXPECT_TRUE(effect["value"].isInt());
        }
        EXPECT_FALSE(catalogue["AreaLightName"][type].empty());
    }
    Json::Value audio = files.readJsonFile(kDefaults + "AudioFile.json")["Device"]["AudioLightInfo"];
    EXPECT_EQ(audio["nStyleName1"].asString(), "第一组");
    EXPECT_TRUE(audio["nStyleB3"].isInt());
}

TEST(DataPaths, FollowTheEnvironment) {
    test::TempFolder folder;
    std::filesystem::create_directories(folder.file("data/DefaultData"));
    ::setenv("VIZOR_DATA_DIR", folder.file("data").c_str(), 1);
    EXPECT_EQ(dataDirectory(), folder.file("data"));
    EXPECT_EQ(defaultProfileFile("MousePad"), folder.file("data/DefaultData/MousePad.Json"));
    ::unsetenv("VIZOR_DATA_DIR");
    // With the variable unset, the built-in data folder is used again and must contain the shipped
    // files.
    EXPECT_TRUE(std::filesystem::exists(defaultDataFolder() + "mouse.Json"));

    ::setenv("XDG_DATA_HOME", folder.file("xdg").c_str(), 1);
    EXPECT_EQ(userProfileFolder("HD"), folder.file("xdg/VELDO Vizor Udaru/HD/"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("xdg/VELDO Vizor Udaru/HD")));
    ::setenv("XDG_DATA_HOME", "relative", 1);
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    std::string home = folder.file("home");
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(applicationDataRoot(), home + "/.local/share/VELDO Vizor Udaru/");
    ::unsetenv("XDG_DATA_HOME");
    // HOME is restored only if it was set before; otherwise it stays at the temporary value.
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace vizor
