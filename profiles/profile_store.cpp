/*
 * Keeps the profile list file of one folder in step with the profile documents it names, using an
 * in-memory copy. profileList_ holds the JSON list, names_ mirrors its names in the same order,
 * and selected_ with selectedProfileId_ track the active entry. The operations select, add, copy,
 * delete, rename, import, export and reset each take FolderLock and call reloadList, so they work
 * on the list as it is on disk. Each ends through finish, which hands out queued notices and the
 * current selection. Profile files are written before the list names them, and add, delete and
 * rename undo their in-memory change when writing the list fails.
 */
#include "profiles/profile_store.h"

#include <unistd.h>

#include <set>
#include <utility>

#include "profiles/folder_lock.h"
#include "profiles/json_access.h"
#include "profiles/profile_document.h"
#include "profiles/profile_list_rebuild.h"
#include "profiles/profile_names.h"

namespace vizor {
namespace {

bool fileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Every entry this store writes has this shape, the same shape rebuiltProfileList builds.
Json::Value listEntry(const std::string& name, const std::string& id) {
    Json::Value entry(Json::objectValue);
    entry["profilename"] = name;
    entry["profileUUID"] = id;
    entry["profileislink"] = 0;
    entry["profilelinkmame"] = "";
    return entry;
}

// The list with only entries that name a profile file of this folder (an object with a text
// name and an identifier that is a plain, not yet listed file name), at most kMaxListEntries;
// null when none is left. `overBound`: entries past the bound were left out.
Json::Value sanitizedList(const Json::Value& document, bool* overBound = nullptr) {
    const Json::Value& entries = json::arrayMember(document, "profilelist");
    Json::Value clean(Json::arrayValue);
    std::set<std::string> seen;
    // Only the first kMaxListEntries elements are examined; overBound reports a longer array even
    // when some entries within the bound are later dropped.
    Json::ArrayIndex count = std::min<Json::ArrayIndex>(entries.size(), kMaxListEntries);
    if (overBound) *overBound = entries.size() > count;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& name = json::member(entries[i], "profilename");
        std::string id = json::toText(json::member(entries[i], "profileUUID"));
        if (!name.isString() || !isPlainFileName(id)) continue;
        // A repeated id keeps only its first entry.
        if (!seen.insert(id).second) continue;
        clean.append(listEntry(name.asString(), id));
    }
    if (clean.empty()) return Json::Value();
    // Starting from a copy keeps any other members of the document.
    Json::Value list = document;
    list["profilelist"] = clean;
    // Narrowed but not range-checked here; initProfiles clamps it.
    list["profileselect"] = json::narrow<int>(json::toInteger(json::member(document, "profileselect")));
    return list;
}

}  // namespace

// Returns 1 for done, 2 for a blank name and 0 for every other status.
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
    // The trailing '/' lets the path builders join file names directly; an empty folder stays
    // empty, which gives paths relative to the working directory.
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
    // Empty while no profile id has been selected.
    return selectedProfileId_.empty() ? std::string() : profilePathOf(selectedProfileId_);
}

std::string ProfileStore::profileName() const {
    // Empty when selected_ is -1 or out of range, e.g. after the selected id disappeared from the
    // list on reload.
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
    // Relies on names_ holding one name per list entry, in list order.
    for (int i = 0; i < static_cast<int>(names_.size()); ++i) ids.push_back(idAt(i));
    return ids;
}

Json::Value ProfileStore::readListKeepingDamage() {
    JsonRead read = files_.readJsonDocument(listPath());
    bool overBound = false;
    Json::Value list = read.ok() ? sanitizedList(read.value, &overBound) : Json::Value();
    // A missing file is not damage, so null comes back with no notice; a usable list within the
    // bound comes back silently.
    if (read.problem == FileProblem::missing || (!list.isNull() && !overBound)) return list;
    // From here on the file is damaged or over the bound, and a readable file whose cleaned list
    // is empty counts as wrongShape. The file is kept aside and a notice is queued; an over-bound
    // list is still returned, cut to the bound.
    FileProblem problem = read.ok() ? FileProblem::wrongShape : read.problem;
    std::string aside = keepAside(listPath());
    std::string what = overBound ? "holds more than " + std::to_string(kMaxListEntries) + " profiles"
                                 : std::string("could not be used (") + fileProblemText(problem) + ")";
    newNotices_.push_back(std::string(kProfileListFile) + " in " + profileFolder_ + " " + what + ": " +
                          (aside.empty() ? "it could not be kept aside" : "kept as " + aside));
    return list;
}

void ProfileStore::reloadList() {
    Json::Value list = readListKeepingDamage();
    if (list.isNull()) return;  // keep what we have; the operation writes it back
    profileList_ = std::move(list);
    names_.clear();
    const Json::Value& entries = profileList_["profilelist"];
    int selected = -1;
    // names_ is rebuilt in list order; when the selected id is no longer listed, selected_ ends at
    // -1.
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        names_.push_back(entries[i]["profilename"].asString());
        if (entries[i]["profileUUID"].asString() == selectedProfileId_) selected = static_cast<int>(i);
    }
    // Another program may have changed the list: follow the selected profile by its id.
    selected_ = selected;
}

std::vector<std::string> ProfileStore::takeNotices() {
    // Returns the notices gathered by finish since the last call and empties the queue.
    return std::exchange(notices_, {});
}

StoreResult ProfileStore::failure(const std::string& error) {
    // Going through finish means queued notices are delivered with a failure as well.
    StoreResult result = finish(StoreStatus::failed);
    result.error = error;
    return result;
}

// Precondition: the new entry is the last one, and listBefore was copied before that entry was
// added. Returns the error text, or an empty string on success.
std::string ProfileStore::writeListWithAddedEntry(const Json::Value& listBefore) {
    std::string error = writeListReporting();
    if (error.empty()) return error;
    // The list does not name the new entry: take its file and its name back.
    ::unlink(profilePathOf(idAt(static_cast<int>(names_.size()) - 1)).c_str());
    profileList_ = listBefore;
    names_.pop_back();
    return error;
}

bool ProfileStore::writeList() {
    return writeListReporting().empty();
}

// Returns an empty string on success, otherwise the error prefixed with the list file name.
std::string ProfileStore::writeListReporting() {
    std::string error = files_.writeJsonFileReporting(listPath(), profileList_);
    return error.empty() ? error : std::string(kProfileListFile) + ": " + error;
}

bool ProfileStore::nameInUse(const std::string& name, int except) const {
    // except skips one index, such as the profile being renamed, and -1 checks every name. Case is
    // ignored, so "Profile1" clashes with "profile1".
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
        // profileIds is rebuilt on each pass; the loop ends only when makeTimestampId yields an id
        // that is neither listed nor present on disk.
        for (const auto& other : profileIds()) listed = listed || other == id;
        if (!listed && !fileExists(profilePathOf(id))) return id;
    }
}

Json::Value ProfileStore::defaultDocument() const {
    Json::Value document = files_.readJsonFile(defaultProfileFile_);
    // An unreadable or non-object default gives an empty object, so new profiles can still be
    // written.
    return document.isObject() ? document : Json::Value(Json::objectValue);
}

void ProfileStore::appendEntry(const std::string& name, const std::string& id) {
    // Only memory changes here, and the caller writes the list; an existing integer profileselect
    // is left as it is.
    if (!profileList_.isObject()) profileList_ = Json::Value(Json::objectValue);
    json::writableArray(profileList_, "profilelist").append(listEntry(name, id));
    if (!profileList_["profileselect"].isInt()) profileList_["profileselect"] = 0;
    // Kept in step with the list, which idAt and profileIds rely on.
    names_.push_back(name);
}

StoreResult ProfileStore::finish(StoreStatus status, bool activeChanged) {
    StoreResult result;
    // Each notice is told once: in this result, and to the next takeNotices().
    result.notices = std::exchange(newNotices_, {});
    notices_.insert(notices_.end(), result.notices.begin(), result.notices.end());
    result.status = status;
    result.activeProfileChanged = activeChanged;
    const Json::Value& select = json::member(profileList_, "profileselect");
    // -1 when the list has no profileselect member.
    result.profileSelect = select.isNull() ? -1 : json::narrow<int>(json::toInteger(select));
    // Only these three statuses carry a message id.
    if (status == StoreStatus::refused) result.messageId = kTooManyProfilesMessage;
    if (status == StoreStatus::nameInUse) result.messageId = kNameInUseMessage;
    if (status == StoreStatus::blankName) result.messageId = kBlankNameMessage;
    return result;
}

StoreResult ProfileStore::createFirstProfile() {
    // Returns without going through finish, so queued notices stay in newNotices_ for the result
    // of a later call.
    std::string id = newProfileId();
    Json::Value document = defaultDocument();
    document["profilename"] = "profile1";
    document["profileUUID"] = id;
    // The profile file first: the list never names a file that was not written.
    std::string error = files_.writeJsonFileReporting(profilePathOf(id), document);
    if (!error.empty()) return failure("profile1: " + error);
    // The list changes only in memory here; initProfiles writes it through selectProfile.
    appendEntry("profile1", id);
    profileList_["profileselect"] = 0;
    return StoreResult{StoreStatus::done};
}

StoreResult ProfileStore::initProfiles() {
    // All state is cleared first, so a failure below leaves no profile selected.
    names_.clear();
    selected_ = -1;
    selectedProfileId_.clear();
    profileList_ = Json::Value();
    FolderLock lock(profileFolder_);
    if (!lock.held()) return failure(lock.error());
    // A damaged list comes back null after being kept aside and is handled like a missing one; an
    // over-bound list comes back cut to the bound.
    profileList_ = readListKeepingDamage();
    if (profileList_.isNull()) {
        // Every profile document in the folder stays listed; only a folder without any gets a
        // new "profile1".
        profileList_ = rebuiltProfileList(profileFolder_, kMaxListEntries);
        if (!profileList_.isNull()) {
            newNotices_.push_back(std::string(kProfileListFile) + " in " + profileFolder_ + " rebuilt from " +
                                  std::to_string(profileList_["profilelist"].size()) + " profile files");
            for (const auto& entry : profileList_["profilelist"]) names_.push_back(entry["profilename"].asString());
        } else if (StoreResult created = createFirstProfile(); !created.ok()) {
            return created;
        }
    } else {
        for (const auto& entry : profileList_["profilelist"]) names_.push_back(entry["profilename"].asString());
    }
    int select = json::narrow<int>(json::toInteger(json::member(profileList_, "profileselect")));
    // An out-of-range profileselect falls back to the first entry, e.g. 7 with three names gives
    // 0.
    if (select < 0 || select >= static_cast<int>(names_.size())) select = 0;
    return selectProfile(select);
}

StoreResult ProfileStore::selectProfile(int index) {
    FolderLock lock(profileFolder_);
    if (!lock.held()) return failure(lock.error());
    // Reloading first makes index refer to the list as it is on disk now.
    reloadList();
    // An index outside the list changes nothing and writes nothing.
    if (index < 0 || index >= static_cast<int>(names_.size())) return finish(StoreStatus::nothingToDo);
    selected_ = index;
    selectedProfileId_ = idAt(index);
    profileList_["profileselect"] = index;
    std::string error = writeListReporting();
    if (!error.empty()) {
        StoreResult result = failure(error);
        // The selection has already changed in memory, so the caller is told the active profile
        // changed even though the list was not saved.
        result.activeProfileChanged = true;
        return result;
    }
    return finish(StoreStatus::done, true);
}

std::string ProfileStore::addFromDocument(Json::Value document, const std::string& name) {
    // The profile file is written first, stamped with the given name and a new id, and nothing is
    // appended when that write fails. The entry is added only in memory, so the caller must write
    // the list afterwards.
    std::string id = newProfileId();
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    document["profilename"] = name;
    document["profileUUID"] = id;
    std::string error = files_.writeJsonFileReporting(profilePathOf(id), document);
    if (!error.empty()) return id + kProfileExtension + ": " + error;
    appendEntry(name, id);
    return {};
}

StoreResult ProfileStore::addProfile() {
    FolderLock lock(profileFolder_);
    if (!lock.held()) return failure(lock.error());
    reloadList();
    if (names_.size() >= kMaxProfiles) return finish(StoreStatus::refused);
    std::string name;
    // Picks the first free "profileN", ignoring case: with "profile1" and "Profile2" listed, the
    // loop tries profile1, then profile2, and settles on profile3.
    for (int n = 1; name.empty() || nameInUse(name); ++n) name = "profile" + std::to_string(n);
    // before is copied ahead of the change, so a failed list write restores it, profileselect
    // included.
    Json::Value before = profileList_;
    if (std::string error = addFromDocument(defaultDocument(), name); !error.empty()) return failure(error);
    // The new entry is marked for the next start only; the device keeps its profile.
    profileList_["profileselect"] = static_cast<int>(names_.size()) - 1;
    if (std::string error = writeListWithAddedEntry(before); !error.empty()) return failure(error);
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::copyProfile() {
    FolderLock lock(profileFolder_);
    if (!lock.held()) return failure(lock.error());
    reloadList();
    if (selected_ < 0) return finish(StoreStatus::nothingToDo);
    if (names_.size() >= kMaxProfiles) return finish(StoreStatus::refused);
    // "Game" becomes "Game copy", and then "Game copy copy" when that name is taken.
    std::string name = names_[static_cast<std::size_t>(selected_)] + " copy";
    while (nameInUse(name)) name += " copy";
    Json::Value source = files_.readJsonFile(profilePathOf(idAt(selected_)));
    // A source that cannot be read would load as the default document: copy that.
    if (!source.isObject()) source = defaultDocument();
    Json::Value before = profileList_;
    if (std::string error = addFromDocument(source, name); !error.empty()) return failure(error);
    if (std::string error = writeListWithAddedEntry(before); !error.empty()) return failure(error);
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::deleteProfile() {
    FolderLock lock(profileFolder_);
    if (!lock.held()) return failure(lock.error());
    reloadList();
    int removed = selected_;
    if (removed < 0 || names_.size() <= 1) return finish(StoreStatus::nothingToDo);
    // The previous entry takes over. Removing the first entry selects the one that moves into
    // index 0, e.g. deleting index 0 of a, b, c selects b.
    int next = removed == 0 ? 0 : removed - 1;
    std::string removedId = idAt(removed);
    Json::Value before = profileList_;
    Json::Value gone;
    profileList_["profilelist"].removeIndex(static_cast<Json::ArrayIndex>(removed), &gone);
    profileList_["profileselect"] = next;
    // The list is written before the file is removed, so a failed write leaves both the old list
    // and the old file in place.
    if (std::string error = writeListReporting(); !error.empty()) {
        profileList_ = before;
        return failure(error);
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
    FolderLock lock(profileFolder_);
    if (!lock.held()) return failure(lock.error());
    reloadList();
    // The checks run in this order, so a blank name on an empty list reports nothingToDo. The
    // profile's own index is excluded, so "game" can be renamed to "Game".
    if (names_.empty()) return finish(StoreStatus::nothingToDo);
    if (isBlankName(name)) return finish(StoreStatus::blankName);
    if (!isValidUtf8(name)) return finish(StoreStatus::invalidName);
    if (nameInUse(name, selected_)) return finish(StoreStatus::nameInUse);
    if (selected_ < 0) return finish(StoreStatus::nothingToDo);
    std::string previous = names_[static_cast<std::size_t>(selected_)];
    // The list is written before names_ changes, so a failed write restores the entry and leaves
    // names_ as it was.
    profileList_["profilelist"][selected_]["profilename"] = name;
    if (std::string error = writeListReporting(); !error.empty()) {
        profileList_["profilelist"][selected_]["profilename"] = previous;
        return failure(error);
    }
    names_[static_cast<std::size_t>(selected_)] = name;
    // The name inside the document matters for export; a damaged document is left for the
    // profile object to repair rather than replaced by a bare name.
    std::string path = profilePathOf(idAt(selected_));
    Json::Value document = files_.readJsonFile(path);
    if (document.isObject()) {
        document["profilename"] = name;
        // The list already holds the new name; the document's copy of it is told when it fails.
        if (std::string error = files_.writeJsonFileReporting(path, document); !error.empty()) {
            StoreResult result = finish(StoreStatus::done);
            result.error = idAt(selected_) + kProfileExtension + ": " + error;
            return result;
        }
    }
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::importProfile(const std::string& path) {
    // The import file is read before the lock is taken; it must be an object with both profilename
    // and profileUUID present.
    Json::Value document = files_.readJsonDocument(path, FileAccess::anywhere).value;
    if (!document.isObject() || json::member(document, "profilename").isNull() ||
        json::member(document, "profileUUID").isNull())
        return finish(StoreStatus::nothingToDo);
    FolderLock lock(profileFolder_);
    if (!lock.held()) return failure(lock.error());
    reloadList();
    if (names_.size() >= kMaxProfiles) return finish(StoreStatus::refused);
    // A name that is not UTF-8 could not be stored unchanged: the next usable one is taken.
    std::string name = JsonFileStore::fileTitle(path);
    // The name comes from the file's title, then the document's profilename, then "profile".
    if (isBlankName(name) || !isValidUtf8(name)) name = json::toText(document["profilename"]);
    if (isBlankName(name) || !isValidUtf8(name)) name = "profile";
    // Suffixes pile up: if "Game" and "Game(1)" are taken, the tries are Game(1) and then
    // Game(1)(2).
    for (int attempt = 1; nameInUse(name); ++attempt) name += "(" + std::to_string(attempt) + ")";
    Json::Value before = profileList_;
    // addFromDocument replaces the imported profileUUID with a new id.
    if (std::string error = addFromDocument(document, name); !error.empty()) return failure(error);
    if (std::string error = writeListWithAddedEntry(before); !error.empty()) return failure(error);
    // Left behind by imports of files without a name.
    ::unlink(profilePathOf("").c_str());
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::exportProfile(const std::string& path) {
    FolderLock lock(profileFolder_);
    if (!lock.held()) return failure(lock.error());
    reloadList();
    if (selected_ < 0) return finish(StoreStatus::nothingToDo);
    // The stored document is copied out as read, without restamping its name or id; only a null
    // read is refused.
    Json::Value document = files_.readJsonFile(profilePathOf(idAt(selected_)));
    if (document.isNull()) return failure(idAt(selected_) + kProfileExtension + ": cannot be read");
    if (std::string error = files_.writeJsonFileReporting(path, document); !error.empty())
        return failure(path + ": " + error);
    return finish(StoreStatus::done);
}

StoreResult ProfileStore::resetProfile() {
    FolderLock lock(profileFolder_);
    if (!lock.held()) return failure(lock.error());
    reloadList();
    if (selected_ < 0) return finish(StoreStatus::nothingToDo);
    Json::Value document = files_.readJsonFile(defaultProfileFile_);
    // Without the default document there is nothing to reset to; the profile stays as it is.
    if (!document.isObject()) return failure("the default profile cannot be read");
    // The reset keeps the profile's listed name and id, so the list needs no write.
    document["profilename"] = names_[static_cast<std::size_t>(selected_)];
    document["profileUUID"] = idAt(selected_);
    std::string error = files_.writeJsonFileReporting(profilePathOf(idAt(selected_)), document);
    if (!error.empty()) return failure(idAt(selected_) + kProfileExtension + ": " + error);
    // Reported as a change of the active profile, because the profile's content was replaced.
    return finish(StoreStatus::done, true);
}

}  // namespace vizor
