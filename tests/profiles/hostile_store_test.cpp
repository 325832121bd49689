// The store and the profile object facing hostile files: whatever lies in place of the list or
// a profile document, the programs neither hang nor lose the user's bytes, say what happened,
// and touch nothing outside the profile folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "isolated_run.h"
#include "profiles/json_file_store.h"
#include "profiles/keyboard_profile.h"
#include "profiles/profile_store.h"
#include "temp_folder.h"

namespace vizor {
namespace {

namespace fs = std::filesystem;
using test::readText;
using test::writeText;

// A minimal default document with one key and one light value. Rebuilt profiles are made from it,
// so they are easy to tell apart from the seeded ones.
constexpr const char* kDefault =
    R"({"profilename":"x","profileUUID":"y","Device":[{"KeyList":[{"Assignment":1}],"LightInfo":{"Red":1}}]})";

// Two profiles, "Work" (selected) and "Game", with their list.
void seedFolder(const std::string& user) {
    // Work gets Red 10 and Game Red 11, and the ids are date-shaped so they sort as profile files
    // would. Work is selected.
    JsonFileStore files;
    Json::Value list;
    const char* names[] = {"Work", "Game"};
    for (int i = 0; i < 2; ++i) {
        std::string id = "2024_01_0" + std::to_string(i + 1) + "_00_00_00_000";
        list["profilelist"][i]["profilename"] = names[i];
        list["profilelist"][i]["profileUUID"] = id;
        Json::Value doc = JsonFileStore::parseJsonText(kDefault);
        doc["profilename"] = names[i];
        doc["profileUUID"] = id;
        doc["Device"][0]["LightInfo"]["Red"] = 10 + i;
        files.writeJsonFile(user + id + ".Json", doc);
    }
    list["profileselect"] = 0;
    files.writeJsonFile(user + "ProfileList.ini", list);
}

const std::string kWorkId = "2024_01_01_00_00_00_000";

// The files kept aside as "<name>.bad-<time>".
std::vector<std::string> keptAside(const std::string& folder, const std::string& name) {
    std::vector<std::string> kept;
    for (const auto& item : fs::directory_iterator(folder))
        if (item.path().filename().string().starts_with(name + ".bad-")) kept.push_back(item.path().string());
    return kept;
}

// Everything in the test's root outside the profile folder, with sizes and times.
std::set<std::string> outside(const std::string& root) {
    std::set<std::string> seen;
    for (const auto& item : fs::directory_iterator(root)) {
        if (item.path().filename() == "user") continue;
        struct stat info {};
        ::lstat(item.path().c_str(), &info);
        seen.insert(item.path().string() + ":" + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtime));
    }
    return seen;
}

struct HostileCase {
    const char* name;
    // Makes the hostile thing; returns the bytes that must survive somewhere ("" for none).
    std::function<std::string(const std::string& user, const std::string& root)> make;
    // What the store must do; empty when it did.
    std::function<std::string(const std::string& user, const std::string& before)> check;
    // Handed to runIsolated with the check. 0 is used by every case except "full disk", whose 64
    // is expected to make the save fail with "File too large".
    long long fileSizeLimit = 0;
};

std::string listPath(const std::string& user) { return user + "ProfileList.ini"; }
std::string workPath(const std::string& user) { return user + kWorkId + ".Json"; }

// Removes the list first, so `make` can put a directory, FIFO or link in its place. It returns ""
// because no user bytes remain to keep.
std::string replaceList(const std::string& user, const std::function<void(const std::string&)> make) {
    fs::remove(listPath(user));
    make(listPath(user));
    return "";
}

// A damaged list: kept aside with its bytes, both profiles listed again, the user told.
std::string listRebuilt(const std::string& user, const std::string& before) {
    ProfileStore store;
    // For user "root/user/", the first parent_path strips the trailing slash and the second gives
    // "root". The default is therefore "root/default.Json", where the test writes it.
    store.setFolders(user, fs::path(user).parent_path().parent_path().string() + "/default.Json");
    StoreResult result = store.initProfiles();
    if (!result.ok()) return "init failed: " + result.error;
    // With the list gone, the names can only come from the profile files, in id order: Work, then
    // Game.
    if (store.names() != std::vector<std::string>{"Work", "Game"}) return "names not rebuilt";
    if (result.notices.empty()) return "nobody told";
    std::vector<std::string> kept = keptAside(user, "ProfileList.ini");
    if (kept.size() != 1) return "list not kept aside (" + std::to_string(kept.size()) + ")";
    if (!before.empty() && readText(kept[0]) != before) return "kept bytes differ";
    if (JsonFileStore().readJsonFile(listPath(user))["profilelist"].size() != 2) return "list not written";
    return "";
}

// A save of the Work profile that must fail with `reason`, leaving its file as it was.
std::function<std::string(const std::string&, const std::string&)> saveRefused(const std::string& reason) {
    // Work's red is changed to 99 so the save has real changes to write. The check then asks for
    // failure, the expected reason, untouched bytes and no leftover .tmp file.
    return [reason](const std::string& user, const std::string&) -> std::string {
        std::string original = readText(workPath(user));
        CKeyboardProfiledata profile;
        profile.setProfilePath(workPath(user));
        profile.loadProfile(workPath(user));
        LightInfo light = profile.readLightInfo();
        light.red = 99;
        profile.writeLightInfo(light);
        if (profile.save()) return "save reported success";
        if (profile.lastSaveError().find(reason) == std::string::npos)
            return "reason \"" + profile.lastSaveError() + "\" lacks \"" + reason + "\"";
        if (readText(workPath(user)) != original) return "file changed";
        for (const auto& item : fs::directory_iterator(user))
            if (item.path().extension() == ".tmp") return "temporary file left";
        return "";
    };
}

// A damaged profile document: kept aside, rebuilt from the default keeping its id (and its
// name when `nameReadable`).
std::string documentRebuilt(const std::string& user, const std::string& before, bool nameReadable) {
    CKeyboardProfiledata profile;
    profile.setDefaultProfilePath(fs::path(user).parent_path().parent_path().string() + "/default.Json");
    profile.setProfilePath(workPath(user));
    // The same default path as in listRebuilt, worked out from the user folder.
    if (profile.loadProfile(workPath(user)).isNull()) return "not rebuilt";
    std::vector<std::string> notices = profile.takeNotices();
    if (notices.size() != 1) return "nobody told";
    std::vector<std::string> kept = keptAside(user, kWorkId + ".Json");
    if (kept.size() != 1) return "document not kept aside";
    if (!before.empty() && readText(kept[0]) != before) return "kept bytes differ";
    Json::Value doc = JsonFileStore().readJsonFile(workPath(user));
    if (doc["profileUUID"].asString() != kWorkId) return "id lost";
    // The id must survive even when the name does not, so the list entry still points at the file.
    if (nameReadable && doc["profilename"].asString() != "Work") return "name lost";
    return "";
}

std::string documentRebuiltWithName(const std::string& user, const std::string& before) {
    return documentRebuilt(user, before, true);
}

std::string documentRebuiltWithId(const std::string& user, const std::string& before) {
    return documentRebuilt(user, before, false);
}

const HostileCase kCases[] = {
    {"truncated list",
     [](const std::string& user, const std::string&) {
         // The first 40 bytes of the list cut it inside its JSON.
         std::string text = readText(listPath(user)).substr(0, 40);
         writeText(listPath(user), text);
         return text;
     },
     listRebuilt},
    {"unreadable list",
     [](const std::string& user, const std::string&) {
         // Its bytes cannot be compared by the ordinary user either.
         ::chmod(listPath(user).c_str(), 0);
         return std::string();
     },
     listRebuilt},
    {"directory as list",
     [](const std::string& user, const std::string&) {
         return replaceList(user, [](const std::string& p) { fs::create_directory(p); });
     },
     listRebuilt},
    {"FIFO as list",
     [](const std::string& user, const std::string&) {
         return replaceList(user, [](const std::string& p) { ::mkfifo(p.c_str(), 0600); });
     },
     listRebuilt},
    {"link to a file outside as list",
     [](const std::string& user, const std::string& root) {
         writeText(root + "outside.json", R"({"profilelist":[{"profilename":"x","profileUUID":"y"}]})");
         return replaceList(user, [&](const std::string& p) { fs::create_symlink(root + "outside.json", p); });
     },
     listRebuilt},
    {"too large list",
     [](const std::string& user, const std::string&) {
         ::truncate(listPath(user).c_str(), kMaxJsonFileBytes + 1);
         return std::string();
     },
     listRebuilt},
    {"too deep list",
     [](const std::string& user, const std::string&) {
         // 5000 nested arrays test a depth bound; the text is otherwise valid JSON.
         std::string text = std::string(5000, '[') + std::string(5000, ']');
         writeText(listPath(user), text);
         return text;
     },
     listRebuilt},
    {"wrong shape list",
     [](const std::string& user, const std::string&) {
         std::string text = R"({"profilelist":"Work"})";
         writeText(listPath(user), text);
         return text;
     },
     listRebuilt},
    {"profile cut at its end",
     [](const std::string& user, const std::string&) {
         std::string text = readText(workPath(user));
         // Dropping only the last 4 bytes leaves the name readable, unlike the cut in half below.
         text = text.substr(0, text.size() - 4);
         writeText(workPath(user), text);
         return text;
     },
     documentRebuiltWithName},
    {"profile cut in half",
     [](const std::string& user, const std::string&) {
         std::string text = readText(workPath(user));
         text = text.substr(0, text.size() / 2);
         writeText(workPath(user), text);
         return text;
     },
     documentRebuiltWithId},
    {"FIFO as profile",
     [](const std::string& user, const std::string&) {
         fs::remove(workPath(user));
         ::mkfifo(workPath(user).c_str(), 0600);
         return std::string();
     },
     documentRebuiltWithId},
    {"read-only profile",
     [](const std::string& user, const std::string&) {
         ::chmod(workPath(user).c_str(), 0444);
         return std::string();
     },
     saveRefused("read-only")},
    {"read-only folder",
     [](const std::string& user, const std::string&) {
         ::chmod(user.c_str(), 0555);
         return std::string();
     },
     saveRefused("Permission denied")},
    {"full disk",
     [](const std::string&, const std::string&) { return std::string(); },
     saveRefused("File too large"), 64},
    {"KeyList not a list",
     [](const std::string& user, const std::string&) {
         std::string text = readText(workPath(user));
         Json::Value doc = JsonFileStore::parseJsonText(text);
         // A valid document with the wrong KeyList type must be refused by the save, which names
         // KeyList in its reason.
         doc["Device"][0]["KeyList"] = "none";
         JsonFileStore().writeJsonFile(workPath(user), doc);
         return std::string();
     },
     saveRefused("KeyList")},
};

TEST(HostileStore, EveryCaseKeepsTheBytesSaysWhatHappenedAndDoesNotHang) {
    for (const HostileCase& c : kCases) {
        // Each case gets a new folder, so no case sees what another left.
        test::TempFolder folder;
        const std::string user = folder.file("user/");
        fs::create_directory(user);
        writeText(folder.file("default.Json"), kDefault);
        seedFolder(user);
        std::string before = c.make(user, folder.path());
        // Taken after `make`, so files a case places outside on purpose (outside.json) are part of
        // the baseline.
        std::set<std::string> outsideBefore = outside(folder.path());
        ::chmod(folder.path().c_str(), 0755);  // the ordinary user of an isolated run must reach it
        // The check runs in an isolated run within the user folder; it returns the problem text,
        // or "" when the store behaved.
        std::string problem = test::runIsolated([&] { return c.check(user, before); }, user, c.fileSizeLimit);
        EXPECT_EQ(problem, "") << c.name;
        EXPECT_EQ(outside(folder.path()), outsideBefore) << c.name << ": something outside the folder changed";
        // Let the test folder go again whatever the case left (modes, owners).
        ::chmod(user.c_str(), 0755);
    }
}

TEST(HostileStore, AReadOnlyProfileKeepsItsModeAndAWritableOneToo) {
    test::TempFolder folder;
    const std::string path = folder.file("p.Json");
    JsonFileStore files;
    // Rewriting must keep a mode the user set (0640), which a save that makes a new file would
    // otherwise lose.
    ASSERT_TRUE(files.writeJsonFile(path, Json::Value(1)));
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(files.writeJsonFile(path, Json::Value(2)));
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ::chmod(path.c_str(), 0440);
    // A 0440 file is refused with this exact message. Mode and content (2) stay as they were.
    EXPECT_EQ(files.writeJsonFileReporting(path, Json::Value(3)), "the file is read-only");
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0440u);
    EXPECT_EQ(files.readJsonFile(path).asInt(), 2);
}

TEST(HostileStore, NamesThatAreNotUtf8AreRefusedNeverMangled) {
    test::TempFolder folder;
    fs::create_directory(folder.file("user"));
    writeText(folder.file("default.Json"), kDefault);
    seedFolder(folder.file("user/"));
    ProfileStore store;
    store.setFolders(folder.file("user/"), folder.file("default.Json"));
    store.initProfiles();
    // `\xff\xfe` is not valid UTF-8. The rename is refused, and the stored name is left as it was
    // rather than rewritten.
    EXPECT_EQ(store.renameProfile("bad\xff\xfe").status, StoreStatus::invalidName);
    EXPECT_EQ(store.names()[0], "Work");
    EXPECT_TRUE(store.renameProfile("Ärger 游戏").ok());
    // A second store reads the folder anew, so the valid non-ASCII name must have reached the
    // files.
    ProfileStore again;
    again.setFolders(folder.file("user/"), folder.file("default.Json"));
    again.initProfiles();
    EXPECT_EQ(again.names()[0], "Ärger 游戏");
}

TEST(HostileStore, AListPastTheBoundIsKeptAsideAndItsFirstEntriesUsed) {
    test::TempFolder folder;
    fs::create_directory(folder.file("user"));
    Json::Value list;
    // Five entries past the bound; none of the named files exists.
    for (int i = 0; i < static_cast<int>(kMaxListEntries) + 5; ++i) {
        list["profilelist"][i]["profilename"] = "p" + std::to_string(i);
        list["profilelist"][i]["profileUUID"] = "id" + std::to_string(i);
    }
    JsonFileStore().writeJsonFile(folder.file("user/ProfileList.ini"), list);
    ProfileStore store;
    store.setFolders(folder.file("user/"), folder.file("default.Json"));
    StoreResult result = store.initProfiles();
    EXPECT_EQ(store.names().size(), kMaxListEntries);
    ASSERT_EQ(result.notices.size(), 1u);
    // The notice text names the bound as 1000.
    EXPECT_NE(result.notices[0].find("more than 1000"), std::string::npos) << result.notices[0];
    EXPECT_EQ(keptAside(folder.file("user"), "ProfileList.ini").size(), 1u);
}

TEST(HostileStore, AFolderWithoutAListListsEveryProfileFileInIdOrder) {
    test::TempFolder folder;
    const std::string user = folder.file("user/");
    fs::create_directory(user);
    writeText(folder.file("default.Json"), kDefault);
    seedFolder(user);
    fs::remove(listPath(user));
    // Its id sorts before both seeded ids, so it comes first.
    writeText(user + "2023_05_05_00_00_00_000.Json", R"({"profilename":"work","Device":[]})");
    ProfileStore store;
    store.setFolders(user, folder.file("default.Json"));
    StoreResult result = store.initProfiles();
    // "Work" meets the earlier "work" and becomes "Work(1)", so names clash without regard to
    // case.
    EXPECT_EQ(store.names(), (std::vector<std::string>{"work", "Work(1)", "Game"}));
    EXPECT_EQ(result.notices.size(), 1u);
    EXPECT_TRUE(keptAside(user, "ProfileList.ini").empty()) << "nothing was there to keep";
}

}  // namespace
}  // namespace vizor
