// Macro files, the event image, deletion with renumbering in every profile, recoil patterns.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "input/key_table_image.h"
#include "input/macro_deletion.h"
#include "input/macro_library.h"
#include "input/recoil_patterns.h"
#include "profiles/basic_profile.h"
#include "source_data_dir.h"
#include "source_data_dir.h"

using namespace vizor;
namespace fs = std::filesystem;

namespace {

// Covers the macro library on disk, the packed event image, deleting a macro across all profiles,
// and recoil patterns. The Folder fixture gives each test its own temporary root, named from the
// process id and test name, with a defaults subfolder, and it removes that root before and after
// the test. The folder field is the root as a string ending in a slash, the form the library and
// store constructors take. ThreeProfiles builds a profile store whose keys point at macros, and
// the deletion tests then check which profile files are rewritten and how key values shift.
class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("vizor-input-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run with the same pid and name, so every test starts
        // on an empty folder.
        fs::remove_all(root);
        fs::create_directories(root / "defaults");
        folder = root.string() + "/";
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(root / name) << text; }
    std::string read(const fs::path& path) const {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root;
    std::string folder;
};

// Builds n events that alternate down and up on button 0x04, with type 10 and delay 20; equal n
// gives equal vectors, so tests compare saved events with a fresh call.
std::vector<MacroEvent> keyEvents(int n) {
    std::vector<MacroEvent> out;
    for (int i = 0; i < n; ++i)
        out.push_back({10, i % 2 == 0, 0x04, 20});
    return out;
}

}  // namespace

TEST(MacroImage, TwoMacrosOfThreeAndFiveEvents) {
    const auto image = buildEventImage({keyEvents(3), keyEvents(5)});
    ASSERT_TRUE(image);
    // The size is a 16-byte header plus six bytes per macro and four per event: 16 + 2 × 6 + 4 ×
    // (3 + 5) = 60.
    ASSERT_EQ(image->size(), 60u);
    EXPECT_EQ((*image)[0], 0xAA);
    EXPECT_EQ((*image)[1], 0x55);
    EXPECT_EQ((*image)[2], 60);
    EXPECT_EQ((*image)[4], 2);
    // The offsets sit two bytes apart from byte 16. Slot 0's block begins at 20 with its count 3
    // there and its events from 24, so slot 1 begins at 24 + 3 × 4 = 36.
    EXPECT_EQ((*image)[16], 20) << "slot 0's block";
    EXPECT_EQ((*image)[18], 36) << "slot 1's block";
    EXPECT_EQ((*image)[20], 3);
    EXPECT_EQ((*image)[36], 5);
    // These are the four bytes of slot 0's first event, at bytes 24-27.
    const std::array<uint8_t, 4> keyA{0x14, 0x00, 0x8A, 0x04};
    EXPECT_TRUE(std::equal(keyA.begin(), keyA.end(), image->begin() + 24)) << "A down, then 20 ms";
    // 16380 events need 16 + 6 + 65520 = 65542 bytes, over 65535, so the build refuses while
    // eventImageSize still reports the size.
    EXPECT_FALSE(buildEventImage({keyEvents(16380)})) << "past the 16-bit size field";
    EXPECT_EQ(eventImageSize({16380}), 16u + 6 + 4 * 16380);
}

TEST(MacroEvents, DelaysReadAsTextOrNumberAndClamped) {
    struct Case {
        const char* json;
        int delay;
    };
    // Delays parse from text or numbers. Values above 65535, including one too large for a 64-bit
    // integer, clamp to 65535, while negatives and non-numeric text give 0.
    const Case cases[] = {
        {R"({"Type":10,"Action":"down","Button":4,"Delay":"20"})", 20},
        {R"({"Type":10,"Action":"down","Button":4,"Delay":20})", 20},
        {R"({"Type":10,"Action":"down","Button":4,"Delay":"70000"})", 65535},
        {R"({"Type":10,"Action":"down","Button":4,"Delay":-5})", 0},
        {R"({"Type":10,"Action":"down","Button":4,"Delay":"x"})", 0},
        {R"({"Type":10,"Action":"down","Button":4,"Delay":99999999999999999999})", 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(macroEventFromJson(JsonFileStore::parseJsonText(c.json)).delay, c.delay) << c.json;
}

TEST_F(Folder, AddRenameImportExport) {
    write("macro.config", R"({"MacroInfo":[{"MacroName":"macro_1","Guid":"g1"},{"MacroName":"Macro_2","Guid":"g2"}]})");
    MacroLibrary macros(folder);
    const MacroResult added = macros.add();
    ASSERT_TRUE(added.ok);
    // The new default name skips the existing ones: with macro_1 and Macro_2 present, the next is
    // macro_3.
    EXPECT_EQ(macros.names().back(), "macro_3");
    // Clashes are found regardless of case, since MACRO_2 matches Macro_2.
    EXPECT_EQ(macros.rename(0, "MACRO_2").messageId, kMacroNameInUseMessage);
    EXPECT_EQ(macros.rename(0, "  ").messageId, kMacroBlankNameMessage);
    // The empty name fails as well; only its ok flag is checked here.
    EXPECT_FALSE(macros.rename(0, "").ok);
    EXPECT_TRUE(macros.rename(0, "Reload").ok);
    // A fresh library on the same folder reads macro.config again, which shows that rename writes
    // it.
    EXPECT_EQ(MacroLibrary(folder).names()[0], "Reload") << "kept in macro.config";

    // Index 2 is the macro_3 made by add above.
    ASSERT_TRUE(macros.saveEvents(2, keyEvents(3)).ok);
    EXPECT_EQ(macros.events(2), keyEvents(3));
    const std::string exported = (root / "Reload.mac").string();
    ASSERT_TRUE(macros.exportFile(2, exported));
    const MacroResult imported = macros.importFile(exported);
    ASSERT_TRUE(imported.ok);
    // The imported file's name is already taken, so a suffix is added, and the copy gets a guid of
    // its own.
    EXPECT_EQ(macros.names()[static_cast<size_t>(imported.index)], "Reload_1") << "the name is made unique";
    EXPECT_EQ(read(macros.macroPath(imported.index)), read(exported)) << "copied byte for byte";
    EXPECT_NE(macros.macros()[2].guid, macros.macros()[3].guid);
}

TEST_F(Folder, LimitsAndUnsafeGuids) {
    // The guid contains path steps that climb out of the folder.
    write("macro.config", R"({"MacroInfo":[{"MacroName":"evil","Guid":"../../etc/passwd"}]})");
    MacroLibrary macros(folder);
    EXPECT_EQ(macros.macroPath(0), "") << "a Guid that leaves the folder names no file";
    EXPECT_TRUE(macros.events(0).empty());
    // Fills the library to kMaxMacros so that the next add reports the limit.
    while (macros.count() < kMaxMacros)
        ASSERT_TRUE(macros.add().ok);
    EXPECT_EQ(macros.add().messageId, kMacroLimitMessage);
    // Saving 251 events reports kMacroFullMessage, and the macro then reads back with 250 events.
    EXPECT_EQ(macros.saveEvents(1, keyEvents(251)).messageId, kMacroFullMessage);
    EXPECT_EQ(macros.events(1).size(), 250u);
}

namespace {

// Three profiles of a device with keys on macros 0-3, in a profile store on the folder.
struct ThreeProfiles {
    // The default profile has three keys. initProfiles plus two addProfile calls make three
    // profiles, setKeys then overwrites each one's key list, and profile 2 is left selected.
    explicit ThreeProfiles(const std::string& folder) {
        const std::string def = folder + "defaults/mouse.Json";
        std::ofstream(def) << R"({"profilename":"profile1","profileUUID":"mouse","Device":[{"KeyList":[
            {"Assignment":1048832,"DefaultAssignment":1048832},{"Assignment":1049088,"DefaultAssignment":1049088},
            {"Assignment":1049600,"DefaultAssignment":1049600}]}]})";
        store.setFolders(folder, def);
        store.initProfiles();
        store.addProfile();
        store.addProfile();
        setKeys(0, {0x700100, 0x700300, 0x100400});  // macro 1 and 3
        setKeys(1, {0x100100, 0x100200, 0x100400});  // no macro
        setKeys(2, {0x710209, 0x700000, 0x100400});  // macro 2 and 0
        store.selectProfile(2);
    }
    // Gives the file path of the i-th profile id, in store order.
    std::string path(int i) const { return store.profilePathOf(store.profileIds()[static_cast<size_t>(i)]); }
    // Loads a profile, replaces the current assignment of the first values.size() keys, and saves
    // it back to the same path.
    void setKeys(int i, std::vector<uint32_t> values) {
        CBasicProfiledata p;
        p.loadSecondaryProfile(path(i));
        auto keys = p.readSecondaryKeyList();
        for (size_t k = 0; k < values.size(); ++k)
            keys[k].current = fromProfileValue(values[k], static_cast<uint16_t>(k));
        p.writeSecondaryKeyList(keys);
        p.saveSecondaryTo(path(i));
    }
    // Reads back each key's current assignment in numeric profile form, for comparison with
    // literals.
    std::vector<uint32_t> values(int i) const {
        CBasicProfiledata p;
        p.loadSecondaryProfile(path(i));
        std::vector<uint32_t> out;
        for (const auto& k : p.readSecondaryKeyList())
            out.push_back(toProfileValue(k.current));
        return out;
    }
    std::vector<KeyAssignment> keys(int i) const {
        CBasicProfiledata p;
        p.loadSecondaryProfile(path(i));
        return p.readSecondaryKeyList();
    }
    ProfileStore store;
};

// Four adds on a folder without macro.config give macros 0-3, named macro_1 to macro_4.
void fourMacros(MacroLibrary& macros) {
    for (int i = 0; i < 4; ++i)
        macros.add();
}

}  // namespace

TEST_F(Folder, DeletionRenumbersEveryProfileAndRewritesOnlyChangedOnes) {
    ThreeProfiles profiles(folder);
    MacroLibrary macros(folder);
    fourMacros(macros);
    // Profile 1 has no macro keys, so its write time must not change.
    const auto untouchedBefore = fs::last_write_time(profiles.path(1));
    const std::string deletedFile = macros.macroPath(2);
    // Deletes macro 2, passing profile 2's key list because profile 2 is the selected profile.
    const MacroDeletion done = deleteMacroEverywhere(macros, profiles.store, 2, profiles.keys(2));
    ASSERT_TRUE(done.ok);
    EXPECT_EQ(done.rewritten, (std::vector<std::string>{profiles.path(0), profiles.path(2)}));
    // In profile 0, macro 3 moves down to 2 (0x700300 to 0x700200), while macro 1 lies below the
    // deleted index and stays.
    EXPECT_EQ(profiles.values(0), (std::vector<uint32_t>{0x700100, 0x700200, 0x100400}));
    // In profile 2, 0x710209 pointed at macro 2, so it takes the default 0x100100; the key on
    // macro 0 is kept.
    EXPECT_EQ(profiles.values(2), (std::vector<uint32_t>{0x100100, 0x700000, 0x100400}))
        << "the key on macro 2 returns to its default";
    // The selected profile 2 was among the changed ones.
    EXPECT_TRUE(done.activeChanged);
    EXPECT_EQ(fs::last_write_time(profiles.path(1)), untouchedBefore);
    EXPECT_EQ(MacroLibrary(folder).names(), (std::vector<std::string>{"macro_1", "macro_2", "macro_4"}));
    EXPECT_FALSE(fs::exists(deletedFile));
    // The journal is removed once every step is done.
    EXPECT_FALSE(fs::exists(folder + kMacroDeletionJournal));
}

TEST_F(Folder, DeletionKilledBetweenWritesIsFinishedOnTheNextStart) {
    ThreeProfiles profiles(folder);
    {
        MacroLibrary macros(folder);
        fourMacros(macros);
    }
    // The child runs the deletion with a callback that ends the process on its first call, leaving
    // the work half done as a crash would. Its _exit calls skip the destructors and gtest teardown
    // in the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        MacroLibrary macros(folder);
        deleteMacroEverywhere(macros, profiles.store, 2, profiles.keys(2), 0,
                              [](const std::string&) { ::_exit(0); });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit code 0 shows that the callback ran; code 1 would mean the deletion returned without
    // ever calling it.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(profiles.values(0), (std::vector<uint32_t>{0x700100, 0x700200, 0x100400})) << "first write done";
    EXPECT_EQ(profiles.values(2)[0], 0x710209u) << "second write not done";
    // At this point the library still lists four macros.
    EXPECT_EQ(MacroLibrary(folder).count(), 4);

    MacroLibrary macros(folder);
    // finishing must not decrement profile 0 again, which would turn 0x700200 into 0x700100.
    EXPECT_TRUE(finishPendingMacroDeletion(macros));
    EXPECT_EQ(profiles.values(0), (std::vector<uint32_t>{0x700100, 0x700200, 0x100400})) << "not decreased twice";
    EXPECT_EQ(profiles.values(2), (std::vector<uint32_t>{0x100100, 0x700000, 0x100400}));
    EXPECT_EQ(macros.reload().size(), 3u);
    EXPECT_FALSE(finishPendingMacroDeletion(macros)) << "nothing left to finish";
}

TEST_F(Folder, RecoilShotsFilesAndImage) {
    RecoilPatterns recoil(folder, folder + "defaults/");
    // Shot indices clamp into 0-29.
    EXPECT_EQ(RecoilPatterns::clampShot(30), 29);
    EXPECT_EQ(RecoilPatterns::clampShot(-1), 0);
    // Setting shot 29 on an empty gun fills in the shots before it. Each shot is six events, so 30
    // × 6 = 180.
    ASSERT_TRUE(recoil.setShot(1, 29, {3, true, 7, false, 90}));
    const auto events = recoil.events(1);
    ASSERT_EQ(events.size(), 180u) << "the pattern grows to shot 29";
    // These are the last six events, shot 29's, with its move of 3, its 7 and its 90 ms delay
    // placed in the type 4 and 5 events.
    const std::vector<MacroEvent> expected{{1, true, 1, 10}, {1, false, 1, 0}, {4, true, 3, 5},
                                           {5, false, 7, 90}, {4, true, 0, 0}, {5, false, 0, 0}};
    EXPECT_EQ(std::vector<MacroEvent>(events.begin() + 174, events.end()), expected);
    EXPECT_EQ(recoil.shot(1, 29), (RecoilShot{3, true, 7, false, 90}));
    // A move of 256 does not fit one byte, so setShot fails.
    EXPECT_FALSE(recoil.setShot(1, 0, {256, true, 0, false, 0})) << "a move is one byte";

    const auto image = recoil.image();
    ASSERT_TRUE(image);
    // One 180-event block and three empty ones give 16 + 4 × 6 + 4 × 180 bytes, and byte 4 holds
    // the block count.
    EXPECT_EQ(image->size(), 16u + 24 + 4 * 180) << "four blocks, three of them empty";
    EXPECT_EQ((*image)[4], 4);

    // This is a default file for gun 2, which reset copies back.
    write("defaults/ShootData_2.Shoot", R"({"Events":[{"Type":1,"Action":"down","Button":1,"Delay":10}]})");
    ASSERT_TRUE(recoil.setShot(2, 0, {1, false, 1, false, 1}));
    ASSERT_TRUE(recoil.reset(2));
    EXPECT_EQ(recoil.events(2).size(), 1u) << "reset restores gun 2";
    EXPECT_EQ(recoil.events(1).size(), 180u) << "and only gun 2";
    write("bad.Shoot", "[1,2]");
    // A JSON array instead of an object with Events is refused.
    EXPECT_FALSE(recoil.importFile(0, (root / "bad.Shoot").string()));
}

// Pointing the user folder at a path that does not exist makes every gun load the shipped
// defaults. Four guns of 180 events give 16 + 4 × 6 + 4 × 4 × 180 = 2920 bytes.
TEST(RecoilDefaults, ShippedPatternsMakeTheFullImage) {
    RecoilPatterns recoil(fs::temp_directory_path().string() + "/vizor-no-such-folder-" +
                              std::to_string(::getpid()) + "/",
                          std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/");
    for (int g = 0; g < kRecoilGuns; ++g)
        EXPECT_EQ(recoil.events(g).size(), 180u) << g;
    EXPECT_EQ(recoil.image()->size(), 2920u);
}
