/*
 * Tests how the language choice is stored and found: a saved id is read from a JSON settings file
 * and mapped to a position in a language list, and the list itself is read from Language.config.
 * They also cover the font face chosen when moving between language indexes, a first-run choice
 * taken from the locale, the order in which locale variables are read, and the DPI picked from a
 * monitor's size. Each fixture test works in its own fresh temporary folder, so the settings
 * file's presence or absence is fully controlled by the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/first_language.h"
#include "app/language_settings.h"
#include "app/ui_scale.h"

namespace vizor {
namespace {

class LanguageSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the random seed and the test name, so parallel runs and different
        // tests never share files; clearing it first removes anything a crashed earlier run left
        // behind.
        dir_ = std::filesystem::temp_directory_path() /
               ("vizor-lang-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next line reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    // Fields run id, name, file, text; 520 sits at position 1 and 1033 at position 2, which the
    // lookups below depend on.
    std::vector<LanguageEntry> list() const {
        return {{2052, "zh_CN", "lan_cn.xml", "简体中文"}, {520, "en_US", "lan_en.xml", "English"},
                {1033, "fr", "lan_fr.xml", "Français"}};
    }

    std::filesystem::path dir_;
};

// With no settings file there is no id, the first language is chosen, and saving fails without
// creating the file, so saving only ever rewrites a file that already exists.
TEST_F(LanguageSettingsTest, NoKeyGivesTheFirstLanguageAndPersistsNothing) {
    const LanguageSettings settings(dir_ / "settings.json");
    EXPECT_FALSE(settings.savedLanguageId().has_value());
    EXPECT_EQ(savedLanguageIndex(settings, list()), 0);
    EXPECT_FALSE(settings.saveLanguageId(1033));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "settings.json"));
}

// An existing file with no language value reads as id 520, which list() holds at index 1.
TEST_F(LanguageSettingsTest, KeyWithoutValueLooksUp520) {
    write("settings.json", "{}\n");
    const LanguageSettings settings(dir_ / "settings.json");
    EXPECT_EQ(settings.savedLanguageId(), 520);
    EXPECT_EQ(savedLanguageIndex(settings, list()), 1);
    // Without an entry of that id the first language is used.
    EXPECT_EQ(savedLanguageIndex(settings, {{2052, "zh_CN", "lan_cn.xml", ""}}), 0);
}

// The expected spacing around the colon differs from what was written, so this only passes if the
// file was really rewritten by the save and the unrelated key survived that rewrite.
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

// A missing file and a truncated one both read as an empty list, and an empty list sends even a
// valid saved id (1033) to index 0.
TEST_F(LanguageSettingsTest, MissingOrBrokenLanguageListReadsEmptyAndGivesIndexZero) {
    write("settings.json", "{ \"LANGUAGE\": 1033 }");
    const LanguageSettings settings(dir_ / "settings.json");
    EXPECT_TRUE(readLanguageList(dir_ / "Language.config").empty());
    write("Language.config", "{ \"Language\": [ ");
    const auto broken = readLanguageList(dir_ / "Language.config");
    EXPECT_TRUE(broken.empty());
    EXPECT_EQ(savedLanguageIndex(settings, broken), 0);
}

// The bare 5 still takes a slot, with id 0, and an entry holding only an id is kept, because an
// index into this list must match an entry's position.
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

// Each case gives the new index, the previous one and the expected face; moving to 4 gives a face
// after 0 or 15 but none after 3.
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
        // Presence is checked first, and the face is dereferenced only when one is expected.
        ASSERT_EQ(face.has_value(), c.face != nullptr);
        if (face) {
            EXPECT_EQ(*face, c.face);
        }
    }
}

// A first run takes its language from the locale and saves it; a saved language is never replaced.
TEST_F(LanguageSettingsTest, FirstRunSavesTheLocalesLanguage) {
    // With this list, any locale that is not Chinese, including C and an empty one, is expected to
    // end on 1033.
    const std::vector<LanguageEntry> shipped = {{2052, "zh_CN", "lan_cn.xml", "简体中文"},
                                                {1033, "en_US", "lan_en.xml", "English"}};
    struct Case {
        const char* settings;  // nullptr: no settings file yet (not even its folder)
        const char* locale;
        bool written;
        int savedId;
    };
    const Case cases[] = {
        {nullptr, "zh_CN.UTF-8", true, 2052},
        {nullptr, "zh_TW", true, 2052},
        {nullptr, "en_GB.UTF-8", true, 1033},
        {nullptr, "de_DE.UTF-8", true, 1033},
        {nullptr, "C", true, 1033},
        {nullptr, "", true, 1033},
        {"{}\n", "zh_CN.UTF-8", true, 2052},                                 // the key without a value
        {"{ \"LANGUAGE\": 1033 }", "zh_CN.UTF-8", false, 1033},           // a choice made stays
        {"{ \"LANGUAGE\": 2052, \"other\": 1 }", "en_US", false, 2052},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings ? c.settings : "(none)") + " / " + c.locale);
        // The folder is removed for every case, so the cases with no settings show that seeding
        // creates the missing folders, unlike saveLanguageId above.
        const auto file = dir_ / "config" / "VELDO Vizor Udaru" / "settings.json";
        std::filesystem::remove_all(dir_ / "config");
        if (c.settings) {
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << c.settings;
        }
        const LanguageSettings settings(file);
        EXPECT_EQ(seedLanguageFromLocale(settings, shipped, c.locale), c.written);
        EXPECT_EQ(settings.savedLanguageId(), c.savedId);
        // The index found afterwards must point back at the same id that was saved.
        EXPECT_EQ(shipped[static_cast<std::size_t>(savedLanguageIndex(settings, shipped))].id, c.savedId);
    }
    // Without a language list nothing is decided, and nothing is written.
    const LanguageSettings none(dir_ / "absent" / "settings.json");
    // An empty list decides nothing, so the folder is never created.
    EXPECT_FALSE(seedLanguageFromLocale(none, {}, "zh_CN"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "absent"));
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as unset, so the
// second case falls through to LC_MESSAGES.
TEST(LocaleLanguage, VariablesAreReadInTheCLibrarysOrder) {
    struct Case {
        const char *all, *messages, *lang, *expected;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", "en_US", "en_US", "zh_CN.UTF-8"},
        {"", "zh_CN", "en_US", "zh_CN"},
        {nullptr, nullptr, "zh_HK", "zh_HK"},
        {"", "", "", ""},
    };
    const auto set = [](const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    // The three variables are saved and put back afterwards, since the environment is shared by
    // every test in the process.
    std::optional<std::string> saved[3];
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i) {
        if (const char* value = std::getenv(names[i])) {
            saved[i] = value;
        }
    }
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(messagesLocale(), c.expected);
    }
    for (int i = 0; i < 3; ++i) {
        set(names[i], saved[i] ? saved[i]->c_str() : nullptr);
    }
}

// 144 needs a width above 1500 and a height above 960 together; checkedDpi turns any other value,
// such as 100, into 96.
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
