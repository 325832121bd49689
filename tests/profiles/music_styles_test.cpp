// The music styles in "AudioFile.json": seeded from the delivered copy, a damaged file kept
// aside (never overwritten in place), values held to their ranges, other members kept on save.
#include <gtest/gtest.h>

#include <filesystem>

#include <json/value.h>

#include "profiles/json_file_store.h"
#include "profiles/music_styles.h"
#include "temp_folder.h"

namespace vizor {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::readText;
using test::writeText;

// The macro is joined straight to the file name, so it must end with a path separator.
const std::string kDelivered = std::string(VIZOR_DEFAULT_DATA_DIR) + "AudioFile.json";

// Collects the files a damaged "AudioFile.json" was moved to, whose names begin with the target's
// name and ".bad-".
std::vector<fs::path> keptAside(const TempFolder& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path().filename().string().starts_with("AudioFile.json.bad-"))
            out.push_back(entry.path());
    return out;
}

TEST(MusicStyles, TheDeliveredFileHoldsTheBuiltInStyles) {
    // A target that cannot be created still loads, and the delivered file must hold exactly the
    // built-in styles.
    EXPECT_EQ(MusicStyleFile("/nonexistent/AudioFile.json", kDelivered).load(), builtInMusicStyles());
    EXPECT_EQ(builtInMusicStyles().styles[1].name, "第二组");
}

TEST(MusicStyles, AMissingFileIsSeededFromTheDeliveredCopy) {
    TempFolder folder;
    MusicStyleFile file(folder.file("AudioFile.json"), kDelivered);
    EXPECT_EQ(file.load(), builtInMusicStyles());
    EXPECT_TRUE(file.takeNotices().empty());
    // Seeding copies the delivered document as a whole, not only the styles read from it.
    EXPECT_EQ(JsonFileStore().readJsonFile(folder.file("AudioFile.json")), JsonFileStore().readJsonFile(kDelivered));
    // Without the delivered copy the built-in styles are written.
    TempFolder bare;
    // The delivered path names a missing file here, so the built-in styles are what gets written.
    MusicStyleFile alone(bare.file("AudioFile.json"), bare.file("none.json"));
    EXPECT_EQ(alone.load(), builtInMusicStyles());
    // With no delivered path at all, the file just written must load on its own.
    EXPECT_EQ(MusicStyleFile(bare.file("AudioFile.json"), "").load(), builtInMusicStyles());
}

TEST(MusicStyles, ADamagedFileIsKeptAsideAndTheDeliveredStylesUsed) {
    const struct {
        const char* name;
        const char* text;  // nullptr: a directory in the file's place
    } cases[] = {
        {"not JSON", "{\"Device\": {"},
        {"empty", ""},
        {"no Device", "{\"Other\": 1}\n"},
        {"Device not an object", "{\"Device\": 5}\n"},
        {"styles not an object", "{\"Device\": {\"AudioLightInfo\": [1, 2]}}\n"},
        {"a list", "[1, 2, 3]\n"},
        {"a directory", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so at most one kept-aside file can come from it.
        TempFolder folder;
        const std::string path = folder.file("AudioFile.json");
        if (c.text)
            writeText(path, c.text);
        else
            fs::create_directory(path);
        MusicStyleFile file(path, kDelivered);
        EXPECT_EQ(file.load(), builtInMusicStyles());
        const std::vector<fs::path> aside = keptAside(folder);
        // Exactly one file is set aside; the damaged file is moved, neither overwritten in place
        // nor copied twice.
        ASSERT_EQ(aside.size(), 1u);
        // A directory has no bytes to compare, so only the count is checked for it.
        if (c.text) {
            EXPECT_EQ(readText(aside[0].string()), c.text) << "the damaged bytes are kept";
        }
        const std::vector<std::string> notices = file.takeNotices();
        ASSERT_EQ(notices.size(), 1u);
        // The notice names where the damaged file went.
        EXPECT_NE(notices[0].find(aside[0].string()), std::string::npos) << notices[0];
        EXPECT_TRUE(file.takeNotices().empty()) << "told once";
        // An empty delivered path shows that the file written in the damaged one's place loads
        // without help.
        EXPECT_EQ(MusicStyleFile(path, "").load(), builtInMusicStyles()) << "the new file is whole";
    }
}

TEST(MusicStyles, ValuesAreHeldToTheirRangesWithoutSettingTheFileAside) {
    TempFolder folder;
    writeText(folder.file("AudioFile.json"),
              R"({"Device": {"AudioLightInfo": {"nAudioStyle": 7, "nStyleR0": 42, "nStyleG0": -3,
                 "nStyleB0": "5", "nStyleName1": "", "nStyleName2": "Party", "nStyleName3": 4}}})");
    MusicStyleFile file(folder.file("AudioFile.json"), kDelivered);
    const MusicStyles styles = file.load();
    // The selection of 7 is held to 3.
    EXPECT_EQ(styles.selected, 3);
    EXPECT_EQ(styles.styles[0].steps, (std::array<uint8_t, 3>{9, 0, 0})) << "42 held to 9, -3 to 0, text ignored";
    // Name keys count from 1, so "nStyleName1" belongs to the first style, while colour keys such
    // as "nStyleR0" count from 0.
    EXPECT_EQ(styles.styles[0].name, "第一组") << "an empty name takes its default";
    EXPECT_EQ(styles.styles[1].name, "Party");
    // The third name is the number 4, not text, so that style keeps its default.
    EXPECT_EQ(styles.styles[2].name, "第三组");
    // Out-of-range or mistyped values are held or replaced, never treated as damage to the file.
    EXPECT_TRUE(keptAside(folder).empty());
}

TEST(MusicStyles, SavedStylesComeBackAndTheDocumentsOtherMembersStay) {
    TempFolder folder;
    writeText(folder.file("AudioFile.json"),
              R"({"Kept": true, "Device": {"Also": 1, "AudioLightInfo": {"Extra": "x"}}})");
    MusicStyleFile file(folder.file("AudioFile.json"), kDelivered);
    MusicStyles styles = file.load();
    styles.selected = 2;
    styles.styles[2] = MusicStyle{"Club", {1, 8, 3}};
    // An empty string from save means it succeeded.
    EXPECT_EQ(file.save(styles), "");
    // A fresh file object must load exactly the styles just saved.
    EXPECT_EQ(MusicStyleFile(folder.file("AudioFile.json"), kDelivered).load(), styles);
    const Json::Value saved = JsonFileStore().readJsonFile(folder.file("AudioFile.json"));
    EXPECT_TRUE(saved["Kept"].asBool());
    EXPECT_EQ(saved["Device"]["Also"].asInt(), 1);
    EXPECT_EQ(saved["Device"]["AudioLightInfo"]["Extra"].asString(), "x");
    // The third style's green step is stored as "nStyleG2", the style's zero-based index.
    EXPECT_EQ(saved["Device"]["AudioLightInfo"]["nStyleG2"].asInt(), 8);
}

}  // namespace
}  // namespace vizor
