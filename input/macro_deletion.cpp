/*
 * Deletes a macro from the library and rewrites the macro references of every saved profile by way
 * of a journal file in the macro folder. Under the folder lock, deleteMacroEverywhere computes the
 * new assignments of each changed profile and writes them all to the journal. Only then does
 * runJournal write the profiles, remove the macro by guid and delete the journal. A journal left
 * behind by a failure is replayed by finishPendingMacroDeletion; because it holds final values
 * rather than steps, replaying it gives the same profiles.
 */
#include "input/macro_deletion.h"

#include <filesystem>

#include "input/key_table_image.h"
#include "profiles/basic_profile.h"
#include "profiles/folder_lock.h"
#include "profiles/profile_document.h"

namespace vizor {
namespace {

std::string journalPath(const MacroLibrary& macros) { return macros.folder() + kMacroDeletionJournal; }

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Sets the "Assignment" of each key to the journalled value; the same result however often it
// runs.
bool applyAssignments(const std::string& path, const Json::Value& values, int deviceIndex) {
    CBasicProfiledata profile;
    profile.setDeviceIndex(deviceIndex);
    if (profile.loadSecondaryProfile(path).isNull())
        return false;
    std::vector<KeyAssignment> keys = profile.readSecondaryKeyList();
    // Keys with no journalled value, or whose value is not an integer, keep their assignment, and
    // each key keeps its own keyIndex.
    for (Json::ArrayIndex i = 0; i < values.size() && i < keys.size(); ++i)
        if (values[i].isIntegral())
            keys[i].current = fromProfileValue(values[i].asInt64(), keys[i].current.keyIndex);
    profile.writeSecondaryKeyList(keys);
    return profile.saveSecondaryTo(path);
}

Json::Value assignmentsOf(const std::vector<KeyAssignment>& keys) {
    Json::Value values(Json::arrayValue);
    for (const KeyAssignment& k : keys)
        values.append(static_cast<Json::UInt>(toProfileValue(k.current)));
    return values;
}

bool runJournal(MacroLibrary& macros, const Json::Value& journal, int deviceIndex,
                const std::function<void(const std::string&)>& afterWrite, std::vector<std::string>* written) {
    bool ok = true;
    for (const Json::Value& entry : journal["Profiles"]) {
        const std::string name = entry["File"].asString();
        // Names that include a path part are skipped, so entries can only reach files in the macro
        // folder.
        if (!isPlainFileName(name))
            continue;
        const std::string path = macros.folder() + name;
        // The call comes before "&& ok", so every remaining profile is still written after an
        // earlier failure.
        ok = applyAssignments(path, entry["Assignments"], deviceIndex) && ok;
        if (written)
            written->push_back(path);
        if (afterWrite)
            afterWrite(path);
    }
    // The guid identifies the macro whatever its current position in the library.
    ok = macros.removeByGuid(journal["Guid"].asString()) && ok;
    // The journal is deleted only when every step worked; otherwise it stays for a later retry.
    if (ok) {
        std::error_code ec;
        std::filesystem::remove(journalPath(macros), ec);
    }
    return ok;
}

}  // namespace

MacroDeletion deleteMacroEverywhere(MacroLibrary& macros, ProfileStore& store, int macro,
                                    const std::vector<KeyAssignment>& activeKeys, int deviceIndex,
                                    const std::function<void(const std::string& path)>& afterWrite) {
    MacroDeletion result;
    // One deletion at a time across programs, and no profile save between its reads and writes.
    FolderLock lock(macros.folder());
    if (!lock.held())
        return result;
    // Reloaded under the lock so that the index and guid refer to the library as it is on disk
    // now.
    macros.reload();
    if (macro < 0 || macro >= macros.count())
        return result;
    const std::string activePath = store.activeProfilePath();
    Json::Value journal(Json::objectValue);
    journal["Guid"] = macros.macros()[static_cast<size_t>(macro)].guid;
    journal["Macro"] = macro;
    Json::Value& profiles = journal["Profiles"] = Json::Value(Json::arrayValue);
    for (const std::string& id : store.profileIds()) {
        const std::string path = store.profilePathOf(id);
        // The active profile is taken from the caller's activeKeys below instead of from its file.
        if (path == activePath)
            continue;
        CBasicProfiledata profile;
        profile.setDeviceIndex(deviceIndex);
        if (profile.loadSecondaryProfile(path).isNull())
            continue;
        std::vector<KeyAssignment> keys = profile.readSecondaryKeyList();
        // Profiles that the deletion does not change get no journal entry.
        if (!keys::renumberForDeletedMacro(keys, macro))
            continue;
        Json::Value entry(Json::objectValue);
        entry["File"] = fileNameOf(path);
        entry["Assignments"] = assignmentsOf(keys);
        profiles.append(entry);
    }
    result.activeKeys = activeKeys;
    result.activeChanged = keys::renumberForDeletedMacro(result.activeKeys, macro);
    // With no active profile path, the renumbered keys are still returned, but nothing is
    // journalled or written for them.
    if (result.activeChanged && !activePath.empty()) {
        Json::Value entry(Json::objectValue);
        entry["File"] = fileNameOf(activePath);
        entry["Assignments"] = assignmentsOf(result.activeKeys);
        profiles.append(entry);
    }
    // The journal names profiles by file name: they must lie in the macro folder.
    JsonFileStore files;
    // If the journal cannot be written, nothing has been changed yet.
    if (!files.writeJsonFile(journalPath(macros), journal))
        return result;
    result.ok = runJournal(macros, journal, deviceIndex, afterWrite, &result.rewritten);
    return result;
}

bool finishPendingMacroDeletion(MacroLibrary& macros, int deviceIndex) {
    // With no macro folder there is no journal to look for.
    if (macros.folder().empty())
        return false;
    JsonFileStore files;
    std::error_code ec;
    // Checked before taking the lock, so the usual case of no pending deletion does not lock the
    // folder.
    if (!std::filesystem::exists(journalPath(macros), ec))
        return false;
    FolderLock lock(macros.folder());
    if (!lock.held())
        return false;
    const Json::Value journal = files.readJsonFile(journalPath(macros));
    if (!journal.isObject() || !journal["Guid"].isString() || !journal["Profiles"].isArray()) {
        // A journal that was never written whole: the deletion had not started.
        std::filesystem::remove(journalPath(macros), ec);
        return false;
    }
    return runJournal(macros, journal, deviceIndex, {}, nullptr);
}

}  // namespace vizor
