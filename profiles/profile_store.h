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
    failed,       // a file could not be read or written
};

struct StoreResult {
    StoreStatus status = StoreStatus::nothingToDo;
    std::string messageId;              // language text id to show, empty for none
    int profileSelect = -1;             // "profileselect" now in the list file
    bool activeProfileChanged = false;  // the device must load activeProfilePath() now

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

    // Reads the list (creating "profile1" when there is none) and selects "profileselect"
    // (entry 0 when it is outside the list).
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

private:
    std::string listPath() const;
    // Re-reads the list file; a usable list replaces the cache and the names shown.
    void reloadList();
    bool writeList();
    // Writes the list after an entry was appended; on failure removes the entry and its file again.
    bool writeListWithAddedEntry(const Json::Value& listBefore);
    bool listIsUsable(const Json::Value& list) const;
    bool nameInUse(const std::string& name, int except = -1) const;
    std::string newProfileId() const;
    Json::Value defaultDocument() const;
    Json::Value entryAt(int index) const;
    std::string idAt(int index) const;
    void appendEntry(const std::string& name, const std::string& id);
    StoreResult finish(StoreStatus status, bool activeChanged = false) const;
    StoreResult addFromDocument(Json::Value document, const std::string& name);

    int deviceKind_ = 0;
    std::string profileFolder_;
    std::string defaultProfileFile_;
    std::string selectedProfileId_;
    Json::Value profileList_;
    std::vector<std::string> names_;
    int selected_ = -1;
    JsonFileStore files_;
};

}  // namespace vizor
