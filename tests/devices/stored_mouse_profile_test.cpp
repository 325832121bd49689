#include <gtest/gtest.h>

#include <filesystem>

#include "devices/stored_mouse_profile.h"
#include "source_data_dir.h"

using namespace vizor;
namespace fs = std::filesystem;

namespace {

class StoredMouseProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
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

    ASSERT_TRUE(again.resetToDefault());
    EXPECT_NE(again.dpiStages().at(2).dpiX, 1201);
}
