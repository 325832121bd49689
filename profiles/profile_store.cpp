#include "profiles/profile_store.h"

#include <unistd.h>

#include <utility>

#include "profiles/json_access.h"
#include "profiles/profile_document.h"
#include "profiles/profile_names.h"

namespace vizor {
namespace {

bool fileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

Json::Value listEntry(const std::string& name, const std::string& id) {
    Json::Value entry(Json::objectValue);
    entry["profilename"] = name;
    entry["profileUUID"] = id;
    entry["profileislink"] = 0;
    entry["profilelinkmame"] = "";
    return entry;
}

// The list with only entries that name a profile file of this folder (an object with a text
// name and an identifier that is a plain, not yet listed file name); null when none is left.
Json::Value sanitizedList(const Json::Value& document) {
    const Json::Value& entries = json::arrayMember(document, "profilelist");
    Json::Value clean(Json::arrayValue);
    std::vector<std::string> seen;
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const Json::Value& name = json::member(entries[i], "profilename");
        std::string id = json::toText(json::member(entries[i], "profileUUID"));
        if (!name.isString() || !isPlainFileName(id)) continue;
        bool duplicate = false;
        for (const auto& other : seen) duplicate = duplicate || other == id;
        if (duplicate) continue;
        seen.push_back(id);
        clean.append(listEntry(name.asString(), id));
    }
    if (clean.empty()) return Json::Value();
    Json::Value list = document;
    list["profilelist"] = clean;
    list["profileselect"] = json::narrow<int>(json::toInteger(json::member(document, "profileselect")));
    return list;
}

}  // namespace

int StoreResult::renameCode() const {
    switch (status) {
        case StoreStatus::done:
            return 1;
        case StoreStatus::blankName:
            return 2;
        default:
            return 0;
    }
}

void ProfileStore::setFolders(const std::string& profileFolder, const std::string& defaultProfileFile) {
    profileFolder_ = profileFolder;
    if (!profileFolder_.empty() && profileFolder_.back() != '/') profileFolder_ += '/';
    defaultProfileFile_ = defaultProfileFile;
}

std::string ProfileStore::listPath() const {
    return profileFolder_ + kProfileListFile;
}

std::string ProfileStore::profilePathOf(const std::string& profileId) const {
    return profileFolder_ + profileId + kProfileExtension;
}

std::string ProfileStore::activeProfilePath() const {
    return selectedProfileId_.empty() ? std::string() : profilePathOf(selectedProfileId_);
}

std::string ProfileStore::profileName() const {
    return selected_ >= 0 && selected_ < static_cast<int>(names_.size()) ? names_[static_cast<std::size_t>(selected_)]
                                                                         : std::string();
}

Json::Value ProfileStore::entryAt(int index) const {
    return json::element(json::arrayMember(profileList_, "profilelist"), index);
}

std::string ProfileStore::idAt(int index) const {
    return json::toText(json::member(entryAt(index), "profileUUID"));
}

std::vector<std::string> ProfileStore::profileIds() const {
    std::vector<std::string> ids;
    for (int i = 0; i < static_cast<int>(names_.size()); ++i) ids.push_back(idAt(i));
    return ids;
}

void ProfileStore::reloadList() {
    Json::Value list = sanitizedList(files_.readJsonFile(listPath()));
    if (list.isNull()) return;  // keep what we have; the next write repairs the file
    profileList_ = std::move(list);
    names_.clear();
    const Json::Value& entries = profileList_["profilelist"];
    int selected = -1;
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        names_.push_back(entries[i]["profilename"].asString());
        if (entries[i]["profileUUID"].asString() == selectedProfileId_) selected = static_cast<int>(i);
    }
    // Another program may have changed the list: follow the selected profile by its id.
    selected_ = selected;
}

bool ProfileStore::writeListWithAddedEntry(const Json::Value& listBefore) {
    if (writeList()) return true;
    // The list does not name the new entry: take its file and its name back.
    ::unlink(profilePathOf(idAt(static_cast<int>(names_.size()) - 1)).c_str());
    profileList_ = listBefore;
    names_.pop_back();
    return false;
}

bool ProfileStore::writeList() {
    return files_.writeJsonFile(listPath(), profileList_);
}

bool ProfileStore::nameInUse(const std::string& name, int except) const {
    for (int i = 0; i < static_cast<int>(names_.size()); ++i)
        if (i != except && sameNameIgnoringCase(names_[static_cast<std::size_t>(i)], name)) return true;
    return false;
}

std::string ProfileStore::newProfileId() const {
    // Ids are unique within this process; the folder check also keeps clear of files made by
    // another program within the same millisecond.
    for (;;) {
        std::string id = files_.makeTimestampId();
        bool listed = false;
        for (const auto& other : profileIds()) listed = listed || other == id;
        if (!listed && !fileExists(profilePathOf(id))) return id;
    }
}

Json::Value ProfileStore::defaultDocument() const {
    Json::Value document = files_.readJsonFile(defaultProfileFile_);
    return document.isObject() ? document : Json::Value(Json::objectValue);
}

void ProfileStore::appendEntry(const std::string& name, const std::string& id) {
    if (!profileList_.isObject()) profileList_ = Json::Value(Json::objectValue);
    json::writableArray(profileList_, "profilelist").append(listEntry(name, id));
    if (!profileList_["profileselect"].isInt()) profileList_["profileselect"] = 0;
    names_.push_back(name);
}

StoreResult ProfileStore::finish(StoreStatus status, bool activeChanged) const {
    StoreResult result;
    result.status = status;
    result.activeProfileChanged = activeChanged;
    const Json::Value& select = json::member(profileList_, "profileselect");
    result.profileSelect = select.isNull() ? -1 : json::narrow<int>(json::toInteger(select));
    if (status == StoreStatus::refused) result.messageId = kTooManyProfilesMessage;
    if (status == StoreStatus::nameInUse) result.messageId = kNameInUseMessage;
    if (status == StoreStatus::blankName) result.messageId = kBlankNameMessage;
    return result;
}

StoreResult ProfileStore::initProfiles() {
    profileList_ = sanitizedList(files_.readJsonFile(listPath()));
    names_.clear();
    selected_ = -1;
    selectedProfileId_.clear();
    if (profileList_.isNull()) {
        std::string id = newProfileId();
        Json::Value document = defaultDocument();
        document["profilename"] = "profile1";
        document["profileUUID"] = id;
        // The profile file first: the list never names a file that was not written.
        files_.writeJsonFile(profilePathOf(id), document);
        appendEntry("profile1", id);
        profileList_["profileselect"] = 0;
    } else {
        for (const auto& entry : profileList_["profilelist"]) names_.push_back(entry["profilename"].asString());
    }
    int select = profileList_["profileselect"].asInt();
    if (select < 0 || select >= static_cast<int>(names_.size())) select = 0;
    return selectProfile(select);
}

StoreResult ProfileStore::selectProfile(int index) {
    reloadList();
    if (index < 0 || index >= static_cast<int>(names_.size())) return finish(StoreStatus::nothingToDo);
    selected_ = index;
    selectedProfileId_ = idAt(index);
    profileList_["profileselect"] = index;
    return finish(writeList() ? StoreStatus::done : StoreStatus::failed, true);
}

StoreResult ProfileStore::addFromDocument(Json::Value document, const std::string& name) {
    std::string id = newProfileId();
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    document["profilename"] = name;
    document["profileUUID"] = id;
    if (!files_.writeJsonFile(profilePathOf(id), document)) return finish(StoreStatus::failed);
    appendEntry(name, id);
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::addProfile() {
    reloadList();
    if (names_.size() >= kMaxProfiles) return finish(StoreStatus::refused);
    std::string name;
    for (int n = 1; name.empty() || nameInUse(name); ++n) name = "profile" + std::to_string(n);
    Json::Value before = profileList_;
    StoreResult added = addFromDocument(defaultDocument(), name);
    if (!added.ok()) return added;
    // The new entry is marked for the next start only; the device keeps its profile.
    profileList_["profileselect"] = static_cast<int>(names_.size()) - 1;
    if (!writeListWithAddedEntry(before)) return finish(StoreStatus::failed);
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::copyProfile() {
    reloadList();
    if (selected_ < 0) return finish(StoreStatus::nothingToDo);
    if (names_.size() >= kMaxProfiles) return finish(StoreStatus::refused);
    std::string name = names_[static_cast<std::size_t>(selected_)] + " copy";
    while (nameInUse(name)) name += " copy";
    Json::Value source = files_.readJsonFile(profilePathOf(idAt(selected_)));
    // A source that cannot be read would load as the default document: copy that.
    if (!source.isObject()) source = defaultDocument();
    Json::Value before = profileList_;
    StoreResult added = addFromDocument(source, name);
    if (!added.ok()) return added;
    if (!writeListWithAddedEntry(before)) return finish(StoreStatus::failed);
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::deleteProfile() {
    reloadList();
    int removed = selected_;
    if (removed < 0 || names_.size() <= 1) return finish(StoreStatus::nothingToDo);
    int next = removed == 0 ? 0 : removed - 1;
    std::string removedId = idAt(removed);
    Json::Value before = profileList_;
    Json::Value gone;
    profileList_["profilelist"].removeIndex(static_cast<Json::ArrayIndex>(removed), &gone);
    profileList_["profileselect"] = next;
    if (!writeList()) {
        profileList_ = before;
        return finish(StoreStatus::failed);
    }
    ::unlink(profilePathOf(removedId).c_str());
    names_.erase(names_.begin() + removed);
    // The device moves to the profile now selected: its old file is gone, and saving into it
    // would bring back an unlisted file.
    selected_ = next;
    selectedProfileId_ = idAt(next);
    return finish(StoreStatus::done, true);
}

StoreResult ProfileStore::renameProfile(const std::string& name) {
    reloadList();
    if (names_.empty()) return finish(StoreStatus::nothingToDo);
    if (isBlankName(name)) return finish(StoreStatus::blankName);
    if (nameInUse(name, selected_)) return finish(StoreStatus::nameInUse);
    if (selected_ < 0) return finish(StoreStatus::nothingToDo);
    std::string previous = names_[static_cast<std::size_t>(selected_)];
    profileList_["profilelist"][selected_]["profilename"] = name;
    if (!writeList()) {
        profileList_["profilelist"][selected_]["profilename"] = previous;
        return finish(StoreStatus::failed);
    }
    names_[static_cast<std::size_t>(selected_)] = name;
    // The name inside the document matters for export; a damaged document is left for the
    // profile object to repair rather than replaced by a bare name.
    std::string path = profilePathOf(idAt(selected_));
    Json::Value document = files_.readJsonFile(path);
    if (document.isObject()) {
        document["profilename"] = name;
        files_.writeJsonFile(path, document);
    }
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::importProfile(const std::string& path) {
    Json::Value document = files_.readJsonFile(path);
    if (!document.isObject() || json::member(document, "profilename").isNull() ||
        json::member(document, "profileUUID").isNull())
        return finish(StoreStatus::nothingToDo);
    reloadList();
    if (names_.size() >= kMaxProfiles) return finish(StoreStatus::refused);
    std::string name = JsonFileStore::fileTitle(path);
    if (isBlankName(name)) name = json::toText(document["profilename"]);
    if (isBlankName(name)) name = "profile";
    for (int attempt = 1; nameInUse(name); ++attempt) name += "(" + std::to_string(attempt) + ")";
    Json::Value before = profileList_;
    StoreResult added = addFromDocument(document, name);
    if (!added.ok()) return added;
    if (!writeListWithAddedEntry(before)) return finish(StoreStatus::failed);
    // Left behind by imports of files without a name.
    ::unlink(profilePathOf("").c_str());
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::exportProfile(const std::string& path) {
    reloadList();
    if (selected_ < 0) return finish(StoreStatus::nothingToDo);
    Json::Value document = files_.readJsonFile(profilePathOf(idAt(selected_)));
    if (document.isNull()) return finish(StoreStatus::failed);
    return finish(files_.writeJsonFile(path, document) ? StoreStatus::done : StoreStatus::failed);
}

StoreResult ProfileStore::resetProfile() {
    reloadList();
    if (selected_ < 0) return finish(StoreStatus::nothingToDo);
    Json::Value document = files_.readJsonFile(defaultProfileFile_);
    // Without the default document there is nothing to reset to; the profile stays as it is.
    if (!document.isObject()) return finish(StoreStatus::failed);
    document["profilename"] = names_[static_cast<std::size_t>(selected_)];
    document["profileUUID"] = idAt(selected_);
    bool written = files_.writeJsonFile(profilePathOf(idAt(selected_)), document);
    return finish(written ? StoreStatus::done : StoreStatus::failed, written);
}

}  // namespace vizor
