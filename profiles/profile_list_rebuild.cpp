/*
 * Rebuilds a profile list from the "<id>.Json" documents of a folder. profileIdsIn collects and
 * sorts the ids, and rebuiltProfileList reads each document for its name, makes the names unique
 * ignoring case, and builds entries of the same shape ProfileStore writes.
 */
#include "profiles/profile_list_rebuild.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "profiles/json_access.h"
#include "profiles/json_file_store.h"
#include "profiles/profile_document.h"
#include "profiles/profile_names.h"

namespace vizor {
namespace {

constexpr std::string_view kExtension = ".Json";

// Keeps only names longer than the extension that do not start with '.' and that end in ".Json",
// matched case-sensitively, so "x.json" is skipped; the id must also pass isPlainFileName, and a
// folder that cannot be opened gives no ids.
std::vector<std::string> profileIdsIn(const std::string& folder) {
    std::vector<std::string> ids;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return ids;
    while (const dirent* item = ::readdir(dir.get())) {
        std::string_view name = item->d_name;
        if (name.size() <= kExtension.size() || name.front() == '.' || !name.ends_with(kExtension)) continue;
        std::string id(name.substr(0, name.size() - kExtension.size()));
        if (isPlainFileName(id)) ids.push_back(std::move(id));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

Json::Value rebuiltProfileList(const std::string& folder, std::size_t maxEntries) {
    JsonFileStore files;
    Json::Value entries(Json::arrayValue);
    std::vector<std::string> names;
    for (const std::string& id : profileIdsIn(folder)) {
        // The ids are sorted before this check, so the bound keeps the lowest ids.
        if (entries.size() >= maxEntries) break;
        // The folder is joined without a separator, so it must already end in '/'.
        Json::Value document = files.readJsonDocument(folder + id + std::string(kExtension)).value;
        std::string name = json::toText(json::member(document, "profilename"));
        if (isBlankName(name) || !isValidUtf8(name)) name = id;
        std::string unique = name;
        // k grows until no earlier name matches: "Game", "game", "GAME" become "Game", "game(1)"
        // and "GAME(2)", because "GAME(1)" already equals "game(1)" ignoring case.
        for (int k = 1; std::any_of(names.begin(), names.end(),
                                    [&](const std::string& other) { return sameNameIgnoringCase(other, unique); });
             ++k)
            unique = name + "(" + std::to_string(k) + ")";
        names.push_back(unique);
        Json::Value entry(Json::objectValue);
        entry["profilename"] = unique;
        entry["profileUUID"] = id;
        entry["profileislink"] = 0;
        entry["profilelinkmame"] = "";
        entries.append(entry);
    }
    if (entries.empty()) return Json::Value();
    Json::Value list(Json::objectValue);
    list["profilelist"] = entries;
    list["profileselect"] = 0;
    return list;
}

}  // namespace vizor
