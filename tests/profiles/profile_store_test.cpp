/*
 * Tests ProfileStore against a real temporary folder. Each test starts with a default document and
 * an empty user folder. It then either lets initProfiles build the first list or seeds a list and
 * profile files of its own. Results are checked through the store's accessors and by reading
 * ProfileList.ini and the per-profile .Json files back with JsonFileStore, so both memory and disk
 * must agree. Seeded profiles carry LightInfo.Red of 100 plus their index, while the default
 * document carries 1. That value shows which source a profile's content came from.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "profiles/json_file_store.h"
#include "profiles/profile_store.h"
#include "temp_folder.h"

namespace vizor {
namespace {

using test::readText;
using test::TempFolder;
using test::writeText;

// The fields are built in order: the folder exists before the store that points into it. The store
// is destroyed before the folder is removed.
class ProfileStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    ProfileStore store;
    JsonFileStore files;

    void SetUp() override {
        // Red of 1 marks content taken from the default document, as opposed to the 100+ values
        // that seed writes.
        writeText(folder.file("default.Json"),
                  R"({"profilename":"x","profileUUID":"y","Device":[{"KeyList":[],"LightInfo":{"Red":1}}]})");
        std::filesystem::create_directory(folder.file("user"));
        // The store is pointed at both paths before any test calls initProfiles.
        store.setFolders(folder.file("user"), folder.file("default.Json"));
    }
    std::string user(const std::string& name) const { return folder.file("user/" + name); }
    Json::Value list() const { return files.readJsonFile(user("ProfileList.ini")); }
    // Resolves the file through the list entry's profileUUID at that index. It therefore reads
    // whatever the list currently points to, not a fixed file name.
    Json::Value profileFile(int index) const {
        return files.readJsonFile(user(list()["profilelist"][index]["profileUUID"].asString() + ".Json"));
    }
    // A list file with the given names, each with a profile file, and the selection.
    void seed(const std::vector<std::string>& names, int select) {
        // For names {"a","b"} this writes id0.Json and id1.Json with Red 100 and 101, plus a list
        // whose entries carry the same ids.
        Json::Value doc;
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string id = "id" + std::to_string(i);
            doc["profilelist"][static_cast<int>(i)]["profilename"] = names[i];
            doc["profilelist"][static_cast<int>(i)]["profileUUID"] = id;
            Json::Value profile;
            profile["profilename"] = names[i];
            profile["profileUUID"] = id;
            profile["Device"][0]["KeyList"] = Json::Value(Json::arrayValue);
            profile["Device"][0]["LightInfo"]["Red"] = static_cast<int>(100 + i);
            files.writeJsonFile(user(id + ".Json"), profile);
        }
        doc["profileselect"] = select;
        files.writeJsonFile(user("ProfileList.ini"), doc);
        // Reloads the store from the files just written, so the store, not the test, decides
        // whether the given selection is kept.
        store.initProfiles();
    }
    // Counts only the ".Json" extension, so ProfileList.ini is not included.
    std::size_t jsonFileCount() const {
        std::size_t count = 0;
        for (const auto& item : std::filesystem::directory_iterator(folder.file("user")))
            count += item.path().extension() == ".Json";
        return count;
    }
};

// With no list file present, the first start builds "profile1" from the default document and
// selects it.
TEST_F(ProfileStoreTest, FirstStartCreatesProfile1FromTheDefaultDocument) {
    StoreResult result = store.initProfiles();
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.activeProfileChanged);
    EXPECT_EQ(store.names(), std::vector<std::string>{"profile1"});
    EXPECT_EQ(store.selectedIndex(), 0);
    Json::Value entry = list()["profilelist"][0];
    EXPECT_EQ(entry["profilename"].asString(), "profile1");
    EXPECT_EQ(entry["profileislink"].asInt(), 0);
    EXPECT_EQ(entry["profilelinkmame"].asString(), "");
    EXPECT_EQ(list()["profileselect"].asInt(), 0);
    EXPECT_EQ(store.selectedProfileId(), entry["profileUUID"].asString());
    Json::Value profile = profileFile(0);
    EXPECT_EQ(profile["profileUUID"], entry["profileUUID"]);
    EXPECT_EQ(profile["profilename"].asString(), "profile1");
    EXPECT_EQ(profile["Device"][0]["LightInfo"]["Red"].asInt(), 1);
    EXPECT_EQ(store.activeProfilePath(), user(store.selectedProfileId() + ".Json"));
}

// Each of the four texts makes the list unusable: not JSON, an empty list, a list that is not an
// array, or an entry whose identifier is a relative path. Each one is replaced by a fresh
// "profile1".
TEST_F(ProfileStoreTest, DamagedListsAreReplacedAndBadSelectionsPickEntryZero) {
    for (const char* text : {"garbage", R"({"profilelist":[]})", R"({"profilelist":"x"})",
                             R"({"profilelist":[{"profilename":"a","profileUUID":"../../escape"}]})"}) {
        writeText(user("ProfileList.ini"), text);
        store.initProfiles();
        EXPECT_EQ(store.names(), std::vector<std::string>{"profile1"}) << text;
    }
    // With two entries, -1, 3 and 1000 are all out of range. Each falls back to 0, and the
    // corrected value is also written back to the file.
    for (int select : {-1, 3, 1000}) {
        seed({"a", "b"}, select);
        EXPECT_EQ(store.selectedIndex(), 0) << select;
        EXPECT_EQ(list()["profileselect"].asInt(), 0);
    }
    // A valid selection of 2 among three entries is kept, so the selected id is "id2".
    seed({"a", "b", "c"}, 2);
    EXPECT_EQ(store.selectedProfileId(), "id2");
}

// "Profile3" counts as taken despite its capital letter. The first add gives "profile2", and the
// next skips 3 and gives "profile4".
TEST_F(ProfileStoreTest, AddTakesTheFirstFreeNameAndMarksItForTheNextStart) {
    seed({"profile1", "Profile3"}, 0);
    StoreResult result = store.addProfile();
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.activeProfileChanged);
    EXPECT_EQ(store.names().back(), "profile2");
    // The new index is stored as profileselect for the next start, while the running store keeps
    // entry 0 selected.
    EXPECT_EQ(result.profileSelect, 2);
    EXPECT_EQ(list()["profileselect"].asInt(), 2);
    EXPECT_EQ(store.selectedIndex(), 0);
    EXPECT_EQ(store.selectedProfileId(), "id0");
    EXPECT_EQ(profileFile(2)["Device"][0]["LightInfo"]["Red"].asInt(), 1);
    EXPECT_EQ(profileFile(2)["profilename"].asString(), "profile2");
    ASSERT_TRUE(store.addProfile().ok());
    EXPECT_EQ(store.names().back(), "profile4");
}

// 49 seeded profiles plus one add reach the limit of 50. After that, add, copy and import are each
// refused with the same message, and neither the list nor the files grow.
TEST_F(ProfileStoreTest, AtMostFiftyProfilesAndAtLeastOne) {
    std::vector<std::string> names;
    for (int i = 0; i < 49; ++i) names.push_back("p" + std::to_string(i));
    seed(names, 0);
    ASSERT_TRUE(store.addProfile().ok());
    for (auto operation : {&ProfileStore::addProfile, &ProfileStore::copyProfile}) {
        StoreResult refused = (store.*operation)();
        EXPECT_EQ(refused.status, StoreStatus::refused);
        EXPECT_EQ(refused.messageId, "message_text_30");
    }
    files.writeJsonFile(folder.file("Game.json"), profileFile(0));
    EXPECT_EQ(store.importProfile(folder.file("Game.json")).messageId, "message_text_30");
    EXPECT_EQ(store.names().size(), 50u);
    EXPECT_EQ(jsonFileCount(), 50u);

    // With a single profile left, delete does nothing and keeps its file.
    seed({"only"}, 0);
    EXPECT_EQ(store.deleteProfile().status, StoreStatus::nothingToDo);
    EXPECT_TRUE(std::filesystem::exists(user("id0.Json")));
}

// Twenty adds in quick succession must still give 21 files with distinct ids.
TEST_F(ProfileStoreTest, QuickAddsNeverShareAnIdentifier) {
    seed({"a"}, 0);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(store.addProfile().ok());
    EXPECT_EQ(jsonFileCount(), 21u);
    std::vector<std::string> ids = store.profileIds();
    std::sort(ids.begin(), ids.end());
    // After sorting, std::unique returns end() only when no two neighbours are equal, that is,
    // when no id repeats.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// The copy is made from the selected "Game". Since "Game copy" already exists after the first
// copy, the second becomes "Game copy copy". Both copies keep the source's Red of 100 but get
// their own identifier.
TEST_F(ProfileStoreTest, CopyAppendsCopyUntilTheNameIsFree) {
    seed({"Game", "other"}, 0);
    ASSERT_TRUE(store.copyProfile().ok());
    ASSERT_TRUE(store.copyProfile().ok());
    EXPECT_EQ(store.names(), (std::vector<std::string>{"Game", "other", "Game copy", "Game copy copy"}));
    EXPECT_EQ(list()["profileselect"].asInt(), 0);
    Json::Value copy = profileFile(3);
    EXPECT_EQ(copy["Device"][0]["LightInfo"]["Red"].asInt(), 100);
    EXPECT_EQ(copy["profilename"].asString(), "Game copy copy");
    EXPECT_EQ(copy["profileUUID"], list()["profilelist"][3]["profileUUID"]);
}

// Deleting entry 0 of three keeps index 0, which now holds the former "b" (id1), so the active
// profile changes. Deleting entry 2 moves the selection to index 1, the entry before.
TEST_F(ProfileStoreTest, DeleteSelectsTheEntryBeforeAndRemovesTheFile) {
    seed({"a", "b", "c"}, 0);
    StoreResult result = store.deleteProfile();
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.profileSelect, 0);
    EXPECT_TRUE(result.activeProfileChanged);
    EXPECT_EQ(store.selectedProfileId(), "id1");
    EXPECT_FALSE(std::filesystem::exists(user("id0.Json")));

    seed({"a", "b", "c"}, 2);
    result = store.deleteProfile();
    EXPECT_EQ(result.profileSelect, 1);
    EXPECT_EQ(store.names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(store.selectedProfileId(), "id1");
    EXPECT_EQ(list()["profilelist"].size(), 2u);
}

// renameCode is 2 for a blank name, 0 for a clash and 1 for success. Names are compared without
// regard to case, except against the profile's own current name.
TEST_F(ProfileStoreTest, RenameRules) {
    seed({"Game", "Work"}, 0);
    EXPECT_EQ(store.renameProfile("  ").renameCode(), 2);
    EXPECT_EQ(store.renameProfile("  ").messageId, "message_text_25");
    StoreResult clash = store.renameProfile("wORK");
    EXPECT_EQ(clash.renameCode(), 0);
    EXPECT_EQ(clash.messageId, "message_text_5");
    EXPECT_EQ(store.renameProfile("GAME").renameCode(), 1);
    EXPECT_EQ(store.renameProfile("Spi\xc3\xa9l").renameCode(), 1);
    // With "Work" selected, "SPIÉL" clashes with entry 0, now named "Spiél". This shows that case
    // folding covers letters beyond ASCII.
    store.selectProfile(1);
    EXPECT_EQ(store.renameProfile("SPI\xc3\x89L").renameCode(), 0);  // É and é are one letter
    // A rename changes the name in both the list and the profile file, but leaves the identifier
    // alone.
    EXPECT_EQ(list()["profilelist"][0]["profilename"].asString(), "Spi\xc3\xa9l");
    EXPECT_EQ(profileFile(0)["profilename"].asString(), "Spi\xc3\xa9l");
    EXPECT_EQ(profileFile(0)["profileUUID"].asString(), "id0");
}

// The imported name follows the file name "Game", not the document's "whatever". Because "Game"
// and "Game(1)" are both taken, the result is "Game(1)(2)". The imported profile keeps its content
// but gets a fresh identifier.
TEST_F(ProfileStoreTest, ImportChecksTheDocumentAndNumbersClashingNames) {
    seed({"Game", "Game(1)"}, 1);
    writeText(folder.file("Game.json"), R"({"profilename":"whatever","profileUUID":"theirs","Device":[{"KeyList":[],"X":5}]})");
    StoreResult result = store.importProfile(folder.file("Game.json"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.profileSelect, 1);
    EXPECT_EQ(store.names().back(), "Game(1)(2)");
    Json::Value imported = profileFile(2);
    EXPECT_EQ(imported["Device"][0]["X"].asInt(), 5);
    EXPECT_EQ(imported["profilename"].asString(), "Game(1)(2)");
    EXPECT_NE(imported["profileUUID"].asString(), "theirs");

    // Text that is not JSON, an object lacking a required member, and a top-level array are each
    // rejected quietly: nothingToDo with no message.
    for (const char* text : {"not json", R"({"profilename":"a"})", R"({"profileUUID":"a"})", "[1]"}) {
        writeText(folder.file("bad.json"), text);
        StoreResult nothing = store.importProfile(folder.file("bad.json"));
        EXPECT_EQ(nothing.status, StoreStatus::nothingToDo) << text;
        EXPECT_TRUE(nothing.messageId.empty());
    }
    EXPECT_EQ(store.names().size(), 3u);
}

// Export copies the selected profile file byte for byte. When that file is missing, export fails
// and creates no output.
TEST_F(ProfileStoreTest, ExportWritesTheSelectedDocument) {
    seed({"a", "b"}, 1);
    ASSERT_TRUE(store.exportProfile(folder.file("out.json")).ok());
    EXPECT_EQ(readText(folder.file("out.json")), readText(user("id1.Json")));
    std::filesystem::remove(user("id1.Json"));
    EXPECT_EQ(store.exportProfile(folder.file("out2.json")).status, StoreStatus::failed);
    EXPECT_FALSE(std::filesystem::exists(folder.file("out2.json")));
}

// Reset takes the default document's content but keeps the profile's name and identifier. Without
// a default document it fails and leaves the profile file unchanged.
TEST_F(ProfileStoreTest, ResetTakesTheDefaultsAndKeepsNameAndIdentifier) {
    seed({"a", "Keys"}, 1);
    StoreResult result = store.resetProfile();
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.activeProfileChanged);
    Json::Value reset = files.readJsonFile(user("id1.Json"));
    EXPECT_EQ(reset["profilename"].asString(), "Keys");
    EXPECT_EQ(reset["profileUUID"].asString(), "id1");
    EXPECT_EQ(reset["Device"][0]["LightInfo"]["Red"].asInt(), 1);

    std::filesystem::remove(folder.file("default.Json"));
    std::string before = readText(user("id1.Json"));
    EXPECT_EQ(store.resetProfile().status, StoreStatus::failed);
    EXPECT_EQ(readText(user("id1.Json")), before);
}

// The other store adds "profile1" after this one loaded the list. This store's add still sees that
// entry and takes "profile2", and its own selection stays on id1.
TEST_F(ProfileStoreTest, ListChangedByAnotherProgramWins) {
    seed({"a", "b"}, 1);
    ProfileStore other;
    other.setFolders(folder.file("user"), folder.file("default.Json"));
    other.initProfiles();
    ASSERT_TRUE(other.addProfile().ok());
    ASSERT_TRUE(store.addProfile().ok());
    EXPECT_EQ(store.names(), (std::vector<std::string>{"a", "b", "profile1", "profile2"}));
    EXPECT_EQ(store.selectedProfileId(), "id1");
}

}  // namespace
}  // namespace vizor
