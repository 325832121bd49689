// Two programs editing one profile at once (the GUI and vizorctl, or two vizorctls): each
// change of either survives the other's saves.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "profiles/json_file_store.h"
#include "profiles/mouse_profile.h"
#include "profiles/profile_store.h"
#include "temp_folder.h"

namespace vizor {
namespace {

constexpr int kRounds = 150;
// Between two edits a program holds no lock, as between two clicks.
constexpr auto kBetweenEdits = std::chrono::milliseconds(3);
const std::string kDefaultFile = std::string(VIZOR_DEFAULT_DATA_DIR) + "mouse.Json";

struct Writer {
    ProfileStore store;
    CMouseProfiledata profile;

    explicit Writer(const std::string& folder) {
        store.setFolders(folder, kDefaultFile);
        store.initProfiles();
        profile.setDefaultProfilePath(kDefaultFile);
        profile.setProfilePath(store.activeProfilePath());
        profile.loadProfile(store.activeProfilePath());
        profile.readDpiStages();
    }
};

// The DPI editor: round r sets stage r % 6 to 1000 + r, as the page's slider would.
[[noreturn]] void editStages(const std::string& folder) {
    Writer writer(folder);
    for (int round = 0; round < kRounds; ++round) {
        std::vector<DpiStage> stages = writer.profile.readDpiStages();
        stages[static_cast<std::size_t>(round % 6)].dpiX = static_cast<uint16_t>(1000 + round);
        writer.profile.writeDpiStages(stages);
        if (!writer.profile.save()) ::_exit(1);
        std::this_thread::sleep_for(kBetweenEdits);
    }
    ::_exit(0);
}

// The settings editor, renaming the profile now and then as the profile list would.
[[noreturn]] void editSettings(const std::string& folder) {
    Writer writer(folder);
    for (int round = 0; round < kRounds; ++round) {
        MouseSystemStages system = writer.profile.readMouseSystem();
        system.mouseSpeed = static_cast<uint16_t>(round);
        system.keyDelay = static_cast<uint16_t>(round % 5);
        writer.profile.writeMouseSystem(system);
        if (!writer.profile.save()) ::_exit(1);
        if (round % 10 == 0 && !writer.store.renameProfile("name" + std::to_string(round)).ok()) ::_exit(2);
        std::this_thread::sleep_for(kBetweenEdits);
    }
    ::_exit(0);
}

TEST(TwoWriters, PairedEditsInALoopLoseNothing) {
    test::TempFolder folder;
    { Writer first(folder.path()); }  // the folder's profile exists before both start
    pid_t stages = ::fork();
    if (stages == 0) editStages(folder.path());
    pid_t settings = ::fork();
    if (settings == 0) editSettings(folder.path());
    for (pid_t child : {stages, settings}) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer failed: " << status;
    }
    Writer reader(folder.path());
    std::vector<DpiStage> dpi = reader.profile.readDpiStages();
    ASSERT_GE(dpi.size(), 6u);
    for (int stage = 0; stage < 6; ++stage) {
        int lastRound = kRounds - 1 - ((kRounds - 1 - stage) % 6);
        EXPECT_EQ(dpi[static_cast<std::size_t>(stage)].dpiX, 1000 + lastRound) << "stage " << stage;
    }
    MouseSystemStages system = reader.profile.readMouseSystem();
    EXPECT_EQ(system.mouseSpeed, kRounds - 1);
    EXPECT_EQ(system.keyDelay, (kRounds - 1) % 5);
    const std::string lastName = "name" + std::to_string((kRounds - 1) / 10 * 10);
    EXPECT_EQ(reader.store.names(), std::vector<std::string>{lastName});
    EXPECT_EQ(JsonFileStore().readJsonFile(reader.store.activeProfilePath())["profilename"].asString(), lastName);
}

}  // namespace
}  // namespace vizor
