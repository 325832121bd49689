#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/language_settings.h"
#include "app/ui_scale.h"

namespace vizor {
namespace {

class LanguageSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vizor-lang-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    std::vector<LanguageEntry> list() const {
        return {{2052, "zh_CN", "lan_cn.xml", "简体中文"}, {520, "en_US", "lan_en.xml", "English"},
                {1033, "fr", "lan_fr.xml", "Français"}};
    }

    std::filesystem::path dir_;
};

TEST_F(LanguageSettingsTest, NoKeyGivesTheFirstLanguageAndPersistsNothing) {
    const LanguageSettings settings(dir_ / "settings.json");
    EXPECT_FALSE(settings.savedLanguageId().has_value());
    EXPECT_EQ(savedLanguageIndex(settings, list()), 0);
    EXPECT_FALSE(settings.saveLanguageId(1033));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json"));
}

TEST_F(LanguageSettingsTest, KeyWithoutValueLooksUp520) {
    write("settings.json", "{}\n");
    const LanguageSettings settings(dir_ / "settings.json");
    EXPECT_EQ(settings.savedLanguageId(), 520);
    EXPECT_EQ(savedLanguageIndex(settings, list()), 1);
    // Without an entry of that id the first language is used.
    EXPECT_EQ(savedLanguageIndex(settings, {{2052, "zh_CN", "lan_cn.xml", ""}}), 0);
}

TEST_F(LanguageSettingsTest, SavedIdIsFoundAndRewrittenWithOtherValuesKept) {
    write("settings.json", "{ \"LANGUAGE\": 1033, \"other\": \"kept\" }");
    const LanguageSettings settings(dir_ / "settings.json");
    EXPECT_EQ(savedLanguageIndex(settings, list()), 2);
    ASSERT_TRUE(settings.saveLanguageId(2052));
    EXPECT_EQ(settings.savedLanguageId(), 2052);
    std::ifstream in(dir_ / "settings.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\"other\" : \"kept\""), std::string::npos);
}

TEST_F(LanguageSettingsTest, MissingOrBrokenLanguageListReadsEmptyAndGivesIndexZero) {
    write("settings.json", "{ \"LANGUAGE\": 1033 }");
    const LanguageSettings settings(dir_ / "settings.json");
    EXPECT_TRUE(readLanguageList(dir_ / "Language.config").empty());
    write("Language.config", "{ \"Language\": [ ");
    const auto broken = readLanguageList(dir_ / "Language.config");
    EXPECT_TRUE(broken.empty());
    EXPECT_EQ(savedLanguageIndex(settings, broken), 0);
}

TEST_F(LanguageSettingsTest, LanguageListKeepsPositions) {
    write("Language.config",
          "// comments are allowed\n{ \"Language\": [ {\"Language_ID\": 7, \"Language_name\": \"a\", "
          "\"Language_file\": \"a.xml\", \"Language_text\": \"A\"}, 5, {\"Language_ID\": 9} ] }");
    const auto languages = readLanguageList(dir_ / "Language.config");
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[0].file, "a.xml");
    EXPECT_EQ(languages[1].id, 0);
    EXPECT_EQ(languages[2].id, 9);
}

TEST(LanguageFontFace, FollowsTheLanguageGroupTable) {
    struct Case {
        int index, previous;
        const char* face;  // nullptr: fonts unchanged
    };
    const Case cases[] = {
        {0, -1, "汉仪菱心体简"},        {2, 0, "Noto Sans CJK TC Regular"}, {15, 3, "Noto Sans Thai"},
        {1, -1, "Verdana Unicode MS"}, {4, 0, "Verdana Unicode MS"},        {4, 15, "Verdana Unicode MS"},
        {4, 3, nullptr},               {1, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.previous) + " -> " + std::to_string(c.index));
        const auto face = languageFontFace(c.index, c.previous);
        ASSERT_EQ(face.has_value(), c.face != nullptr);
        if (face) {
            EXPECT_EQ(*face, c.face);
        }
    }
}

TEST(UiScale, MonitorSizeChoosesTheDpi) {
    EXPECT_EQ(dpiForMonitor(1920, 1080), 144);
    EXPECT_EQ(dpiForMonitor(1440, 900), 96);
    EXPECT_EQ(dpiForMonitor(1500, 1200), 96);  // wider than 1500 is needed
    EXPECT_EQ(dpiForMonitor(2560, 960), 96);   // taller than 960 is needed
    EXPECT_EQ(checkedDpi(100), 96);
    EXPECT_EQ(checkedDpi(144), 144);
}

}  // namespace
}  // namespace vizor
