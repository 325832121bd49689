/*
 * Keeps the macro list file and the per-macro event files of one folder in step. Each public
 * change re-reads the list, edits the in-memory copy, writes the whole list back and restores the
 * copy when that write fails. A macro's file is named by its Guid, and macroPath is the one place
 * that turns an index into a path, refusing Guids that are not plain file names. removeByGuid also
 * undoes a failed import.
 */
#include "input/macro_library.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "profiles/profile_document.h"
#include "profiles/profile_names.h"

namespace vizor {
namespace {

// Reads the whole source before writing, so an unreadable source leaves the destination untouched.
bool copyFileBytes(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    return writeFileAtomically(to, bytes);
}

}  // namespace

MacroLibrary::MacroLibrary(std::string folder) { setFolder(std::move(folder)); }

void MacroLibrary::setFolder(std::string folder) {
    folder_ = std::move(folder);
    reload();
}

const std::vector<MacroInfo>& MacroLibrary::reload() {
    macros_.clear();
    if (folder_.empty())
        return macros_;
    const Json::Value doc = files_.readJsonFile(listPath());
    const Json::Value& list = doc.isObject() ? doc["MacroInfo"] : Json::Value::nullSingleton();
    if (!list.isArray())
        return macros_;
    // Every array entry gets a slot, even one that is not an object or lacks its fields, so
    // positions, the macro numbers that keys refer to, stay aligned with the file.
    for (const Json::Value& entry : list) {
        MacroInfo info;
        if (entry.isObject()) {
            if (entry["MacroName"].isString())
                info.name = entry["MacroName"].asString();
            if (entry["Guid"].isString())
                info.guid = entry["Guid"].asString();
        }
        macros_.push_back(info);
    }
    return macros_;
}

std::vector<std::string> MacroLibrary::names() const {
    std::vector<std::string> out;
    for (const MacroInfo& m : macros_)
        out.push_back(m.name);
    return out;
}

bool MacroLibrary::writeList() const {
    Json::Value doc(Json::objectValue);
    Json::Value list(Json::arrayValue);
    for (const MacroInfo& m : macros_) {
        Json::Value entry(Json::objectValue);
        entry["MacroName"] = m.name;
        entry["Guid"] = m.guid;
        list.append(entry);
    }
    doc["MacroInfo"] = list;
    return files_.writeJsonFile(listPath(), doc);
}

// except skips the macro's own entry, so renaming "Macro_1" to "macro_1" at the same index is
// allowed.
bool MacroLibrary::nameTaken(const std::string& name, int except) const {
    for (int i = 0; i < count(); ++i)
        if (i != except && sameNameIgnoringCase(macros_[static_cast<size_t>(i)].name, name))
            return true;
    return false;
}

std::string MacroLibrary::newGuid() const {
    // Unique within the process (strictly increasing ids) and against files another run made.
    for (;;) {
        std::string id = files_.makeTimestampId();
        bool listed = false;
        for (const MacroInfo& m : macros_)
            listed = listed || m.guid == id;
        std::error_code ec;
        // A failed existence check counts as no file.
        if (!listed && !std::filesystem::exists(folder_ + id + kMacroExtension, ec))
            return id;
    }
}

// Does not re-read the list; callers reload first so the limit check and the new index match the
// file.
MacroResult MacroLibrary::addNamed(const std::string& name) {
    if (count() >= kMaxMacros)
        return {false, kMacroLimitMessage};
    macros_.push_back({name, newGuid()});
    if (!writeList()) {
        macros_.pop_back();
        return {};
    }
    return {true, {}, count() - 1};
}

MacroResult MacroLibrary::add() {
    reload();
    if (count() >= kMaxMacros)
        return {false, kMacroLimitMessage};
    // Ends within 50 tries: fewer than 50 macros exist, so one of macro_1 to macro_50 is free.
    for (int n = 1;; ++n) {
        const std::string name = "macro_" + std::to_string(n);
        if (!nameTaken(name))
            return addNamed(name);
    }
}

MacroResult MacroLibrary::rename(int index, const std::string& name) {
    reload();
    if (index < 0 || index >= count() || name.empty())
        return {};
    if (isBlankName(name))
        return {false, kMacroBlankNameMessage};
    if (nameTaken(name, index))
        return {false, kMacroNameInUseMessage};
    const std::string before = macros_[static_cast<size_t>(index)].name;
    macros_[static_cast<size_t>(index)].name = name;
    if (!writeList()) {
        macros_[static_cast<size_t>(index)].name = before;
        return {};
    }
    return {true, {}, index};
}

MacroResult MacroLibrary::importFile(const std::string& path) {
    reload();
    if (count() >= kMaxMacros)
        return {false, kMacroLimitMessage};
    std::string name = JsonFileStore::fileTitle(path);
    const std::string base = name;
    // The counter is appended to the original title each time: with "shot" taken this tries
    // "shot_1", then "shot_2", never "shot_1_1".
    for (int n = 1; nameTaken(name); ++n)
        name = base + "_" + std::to_string(n);
    // Opening the source before adding means a missing file leaves no empty list entry behind.
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        return {};
    MacroResult added = addNamed(name);
    if (!added.ok)
        return added;
    if (!copyFileBytes(path, macroPath(added.index))) {
        // addNamed already wrote the list, so the new entry is removed by Guid, which re-reads the
        // list and deletes any partial file.
        removeByGuid(macros_[static_cast<size_t>(added.index)].guid);
        return {};
    }
    return added;
}

bool MacroLibrary::exportFile(int index, const std::string& path) const {
    const std::string from = macroPath(index);
    return !from.empty() && copyFileBytes(from, path);
}

std::string MacroLibrary::macroPath(int index) const {
    if (index < 0 || index >= count())
        return {};
    const std::string& guid = macros_[static_cast<size_t>(index)].guid;
    // A Guid read from the list names a file only when it stays inside the folder.
    if (!isPlainFileName(guid))
        return {};
    return folder_ + guid + kMacroExtension;
}

std::vector<MacroEvent> MacroLibrary::events(int index) const {
    std::vector<MacroEvent> out;
    const std::string path = macroPath(index);
    if (path.empty())
        return out;
    const Json::Value doc = files_.readJsonFile(path);
    const Json::Value& list = doc.isObject() ? doc["Events"] : Json::Value::nullSingleton();
    if (!list.isArray())
        return out;
    // Malformed entries still become default events, keeping the count and order of the file.
    for (const Json::Value& e : list)
        out.push_back(macroEventFromJson(e));
    return out;
}

MacroResult MacroLibrary::saveEvents(int index, const std::vector<MacroEvent>& events) {
    reload();
    const std::string path = macroPath(index);
    if (path.empty())
        return {};
    Json::Value doc(Json::objectValue);
    doc["MacroName"] = macros_[static_cast<size_t>(index)].name;
    doc["Guid"] = macros_[static_cast<size_t>(index)].guid;
    Json::Value list(Json::arrayValue);
    for (size_t i = 0; i < events.size() && i < static_cast<size_t>(kMaxMacroEvents); ++i)
        list.append(macroEventToJson(events[i]));
    doc["Events"] = list;
    doc["Version"] = kMacroFileVersion;
    if (!files_.writeJsonFile(path, doc))
        return {};
    // Exactly 250 events also get the full message; 300 events write the first 250 and report it.
    return {true, events.size() >= static_cast<size_t>(kMaxMacroEvents) ? kMacroFullMessage : "", index};
}

bool MacroLibrary::removeByGuid(const std::string& guid) {
    reload();
    // Only the first entry with this Guid is removed.
    for (int i = 0; i < count(); ++i) {
        if (macros_[static_cast<size_t>(i)].guid != guid)
            continue;
        // The path is taken before the erase because macroPath looks the index up in macros_. The
        // list is written before the file is removed, so a failed list write leaves the file in
        // place.
        const std::string path = macroPath(i);
        macros_.erase(macros_.begin() + i);
        if (!writeList())
            return false;
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove(path, ec);
        return true;
    }
    // Already gone from the list (a deletion finished before): the file may still be there.
    std::error_code ec;
    if (isPlainFileName(guid))
        std::filesystem::remove(folder_ + guid + kMacroExtension, ec);
    return true;
}

}  // namespace vizor
