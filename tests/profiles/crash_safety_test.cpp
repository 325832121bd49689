// A writer process killed in the middle of many saves leaves every file either old or new.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "profiles/json_file_store.h"
#include "profiles/keyboard_profile.h"
#include "profiles/profile_store.h"
#include "temp_folder.h"

namespace vizor {
namespace {

// The fixture adds profiles up to this count, and the checks expect the list to hold exactly this
// many after every kill.
constexpr int kProfiles = 4;
// The first profile's name alternates between these two, so after a kill it must be one of them or
// its initial name.
const char* const kNames[] = {"Left", "Right"};

// Saves forever, alternating every profile between two versions and renaming the first one
// back and forth; writes one byte to the pipe after each full round.
[[noreturn]] void writeForever(const std::string& folder, int progressPipe) {
    // Runs in the forked child only. It never returns; it ends when the parent's SIGKILL arrives,
    // or with `_exit` when the pipe write fails.
    ProfileStore store;
    store.setFolders(folder, std::string(VIZOR_DEFAULT_DATA_DIR) + "keyboard.Json");
    store.initProfiles();
    std::vector<std::string> ids = store.profileIds();
    CKeyboardProfiledata profile;
    for (unsigned round = 0;; ++round) {
        for (const auto& id : ids) {
            profile.setProfilePath(folder + id + ".Json");
            profile.loadProfile(profile.profilePath());
            LightInfo light = profile.readLightInfo();
            // Red alternates between 1 and 2 from round to round, so a surviving file must hold
            // one of the two values.
            light.red = static_cast<uint8_t>(1 + round % 2);
            profile.writeLightInfo(light);
            profile.save();
        }
        store.renameProfile(kNames[round % 2]);
        char tick = 1;
        if (::write(progressPipe, &tick, 1) != 1) ::_exit(1);
    }
}

// Counts one byte per finished round. A poll timeout or EOF (the writer died) returns false.
bool waitForRounds(int pipe, int rounds) {
    for (int seen = 0; seen < rounds;) {
        pollfd ready{pipe, POLLIN, 0};
        if (::poll(&ready, 1, 60000) != 1) return false;  // generous bound: the writer is stuck
        char tick;
        if (::read(pipe, &tick, 1) != 1) return false;
        ++seen;
    }
    return true;
}

TEST(CrashSafety, KilledWriterLeavesEveryFileOldOrNew) {
    test::TempFolder folder;
    {
        ProfileStore store;
        store.setFolders(folder.path(), std::string(VIZOR_DEFAULT_DATA_DIR) + "keyboard.Json");
        store.initProfiles();
        // `profile1` plus three more gives kProfiles profiles before any writer starts.
        for (int i = 1; i < kProfiles; ++i) ASSERT_TRUE(store.addProfile().ok());
    }
    for (int attempt = 1; attempt <= 8; ++attempt) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(fds[0]);
            writeForever(folder.path(), fds[1]);
        }
        ::close(fds[1]);
        // 1 + attempt % 3 waits for 1 to 3 full rounds, and the sleep grows by 3 ms per attempt,
        // so kills land at different points of a save.
        bool progressed = waitForRounds(fds[0], 1 + attempt % 3);
        // Somewhere inside the next round: the point differs from attempt to attempt.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * attempt));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ::close(fds[0]);
        // Checked only after the child is killed and reaped, so a failing assertion never leaves a
        // stray writer running.
        ASSERT_TRUE(progressed);

        Json::Value list = JsonFileStore().readJsonFile(folder.file("ProfileList.ini"));
        ASSERT_EQ(list["profilelist"].size(), static_cast<unsigned>(kProfiles)) << "list broken or replaced";
        std::string first = list["profilelist"][0]["profilename"].asString();
        EXPECT_TRUE(first == "profile1" || first == kNames[0] || first == kNames[1]) << first;
        for (const auto& entry : list["profilelist"]) {
            std::string path = folder.file(entry["profileUUID"].asString() + ".Json");
            std::string text = test::readText(path);
            Json::Value doc = JsonFileStore::parseJsonText(text);
            ASSERT_TRUE(doc.isObject()) << path << " is broken";
            // A file must equal the styled rendering of its own parse, so any truncated or extra
            // bytes fail here even when the JSON parses.
            EXPECT_EQ(JsonFileStore::styledText(doc), text) << path;
            int red = doc["Device"][0]["LightInfo"]["Red"].asInt();
            // Besides the two written values, 255 is accepted.
            EXPECT_TRUE(red == 1 || red == 2 || red == 255) << path << " red " << red;
            EXPECT_EQ(doc["Device"][0]["KeyList"].size(), 170u) << path;
        }
    }
}

}  // namespace
}  // namespace vizor
