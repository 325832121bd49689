#pragma once
// The profile store of one device kind: "ProfileList.ini" and one profile document per entry in
// the kind's user folder. Every operation first reloads the list file (the file wins) and
// returns what the page needs: the message to show and what happened to "profileselect" and
// to the device's active profile. The GUI's profile list, vizorctl and the tests call these.

#include <string>
#include <vector>

#include <json/value.h>

#include "profiles/json_file_store.h"

namespace vizor {

inline constexpr int kMaxProfiles = 50;
// The most entries a list file is read with (add, copy and import stop at kMaxProfiles; a list
// from elsewhere may hold more). A longer list is kept aside and only its first entries used.
inline constexpr std::size_t kMaxListEntries = 1000;
inline constexpr const char* kProfileListFile = "ProfileList.ini";
inline constexpr const char* kProfileExtension = ".Json";
inline constexpr const char* kTooManyProfilesMessage = "message_text_30";
inline constexpr const char* kNameInUseMessage = "message_text_5";
inline constexpr const char* kBlankNameMessage = "message_text_25";

enum class StoreStatus {
    done,         // the operation changed the store
    refused,      // a limit (50 profiles) stopped it; messageId says so
    nameInUse,    // rename: another profile has that name (ignoring case)
    blankName,    // rename: nothing but white space
    nothingToDo,  // no selection, the last profile, a file that is not a profile document …
    failed,       // a file could not be read or written; `error` says why
    invalidName,  // rename: the name is not UTF-8 (it could not be stored unchanged)
};

struct StoreResult {
    StoreStatus status = StoreStatus::nothingToDo;
    std::string messageId;              // language text id to show, empty for none
    int profileSelect = -1;             // "profileselect" now in the list file
    bool activeProfileChanged = false;  // the device must load activeProfilePath() now
    std::string error;                  // why the operation failed ("the file is read-only" …)
    std::vector<std::string> notices;   // what the user must be told (a damaged list kept aside …)

    bool ok() const { return status == StoreStatus::done; }
    // The rename results of the profile list: 1 done, 0 name in use, 2 blank name.
    int renameCode() const;
};

class ProfileStore {
public:
    // profileFolder: the kind's user folder (ending in "/"); defaultProfileFile: its default document.
    void setDeviceKind(int kind) { deviceKind_ = kind; }
    int deviceKind() const { return deviceKind_; }
    void setFolders(const std::string& profileFolder, const std::string& defaultProfileFile);
    const std::string& profileFolder() const { return profileFolder_; }

    // Reads the list and selects "profileselect" (entry 0 when it is outside the list). A list
    // that cannot be used is kept aside ("ProfileList.ini.bad-<time>") and rebuilt from the
    // profile documents in the folder; with none, "profile1" is made from the default document.
    StoreResult initProfiles();
    // Makes entry index the selected and active profile.
    StoreResult selectProfile(int index);
    StoreResult addProfile();
    StoreResult copyProfile();
    StoreResult deleteProfile();
    StoreResult renameProfile(const std::string& name);
    // Takes over a profile document from anywhere under a new identifier. Nothing happens (and
    // nothing is shown) unless the file is a JSON object with "profilename" and "profileUUID".
    StoreResult importProfile(const std::string& path);
    StoreResult exportProfile(const std::string& path);
    // Replaces the selected profile's sections with the default document, keeping its name and id.
    StoreResult resetProfile();

    // What the profile list shows.
    const std::vector<std::string>& names() const { return names_; }
    int selectedIndex() const { return selected_; }
    const std::string& selectedProfileId() const { return selectedProfileId_; }
    std::string profileName() const;
    std::string activeProfilePath() const;
    std::string profilePathOf(const std::string& profileId) const;
    std::vector<std::string> profileIds() const;
    // The notices of every operation since the last call (also in each StoreResult).
    std::vector<std::string> takeNotices();

private:
    std::string listPath() const;
    // Re-reads the list file; a usable list replaces the cache and the names shown.
    void reloadList();
    // The usable list in the file, with its problems told in notices_ and a damaged file kept
    // aside; null when there is none.
    Json::Value readListKeepingDamage();
    bool writeList();
    std::string writeListReporting();
    StoreResult failure(const std::string& error);
    StoreResult createFirstProfile();
    // Writes the list after an entry was appended; on failure removes the entry and its file
    // again and returns why.
    std::string writeListWithAddedEntry(const Json::Value& listBefore);
    bool listIsUsable(const Json::Value& list) const;
    bool nameInUse(const std::string& name, int except = -1) const;
    std::string newProfileId() const;
    Json::Value defaultDocument() const;
    Json::Value entryAt(int index) const;
    std::string idAt(int index) const;
    void appendEntry(const std::string& name, const std::string& id);
    StoreResult finish(StoreStatus status, bool activeChanged = false);
    // Writes the document as a new profile and appends its entry; why not, when it failed.
    std::string addFromDocument(Json::Value document, const std::string& name);

    int deviceKind_ = 0;
    std::string profileFolder_;
    std::string defaultProfileFile_;
    std::string selectedProfileId_;
    Json::Value profileList_;
    std::vector<std::string> names_;
    int selected_ = -1;
    JsonFileStore files_;
    std::vector<std::string> notices_;     // since the last takeNotices()
    std::vector<std::string> newNotices_;  // since the current operation began
};

}  // namespace vizor
