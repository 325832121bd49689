/*
 * Reads the language list and keeps the chosen language id in a JSON settings file. readJson and
 * writeJson do the file work. LanguageSettings treats the file's existence as the switch for
 * persistence: until the file exists, nothing is read as a saved choice and nothing is written.
 * savedLanguageIndex turns the saved id into a list position, and languageFontFace picks the font
 * face for a switch between positions.
 */
#include "app/language_settings.h"

#include <json/json.h>

#include <array>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/app_paths.h"

namespace vizor {
namespace {

constexpr const char* kLanguageKey = "LANGUAGE";

// No value for a file that cannot be opened or parsed; comments inside the JSON are accepted.
std::optional<Json::Value> readJson(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    Json::Value root;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors)) {
        return std::nullopt;
    }
    return root;
}

// Whole-file write through a temporary file, so a failed write never leaves a torn file.
bool writeJson(const std::filesystem::path& path, const Json::Value& value) {
    const auto temporary = std::filesystem::path(path.string() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        Json::StyledWriter writer;
        out << writer.write(value);
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::error_code error;
    // A failed rename removes the temporary and reports false, leaving the old document untouched.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

struct FaceRow {
    int index;
    const char* face;
};

// Positions 15, 0 and 2 have their own faces; every other position shares kOtherLanguagesFace.
constexpr std::array<FaceRow, 3> kLanguageFaces{{
    {15, "Noto Sans Thai"},
    {0, "汉仪菱心体简"},
    {2, "Noto Sans CJK TC Regular"},
}};
constexpr const char* kOtherLanguagesFace = "Verdana Unicode MS";

}  // namespace

std::vector<LanguageEntry> readLanguageList(const std::filesystem::path& languageConfig) {
    std::vector<LanguageEntry> list;
    const auto root = readJson(languageConfig);
    if (!root || !root->isObject() || !(*root)["Language"].isArray()) {
        return list;
    }
    // Non-object items are still pushed as default entries, so list indexes match positions in the
    // file.
    for (const Json::Value& item : (*root)["Language"]) {
        LanguageEntry entry;
        if (item.isObject()) {
            if (item["Language_ID"].isInt()) {
                entry.id = item["Language_ID"].asInt();
            }
            entry.name = item["Language_name"].isString() ? item["Language_name"].asString() : "";
            entry.file = item["Language_file"].isString() ? item["Language_file"].asString() : "";
            entry.text = item["Language_text"].isString() ? item["Language_text"].asString() : "";
        }
        list.push_back(std::move(entry));
    }
    return list;
}

LanguageSettings::LanguageSettings(std::filesystem::path settingsFile) : file_(std::move(settingsFile)) {}

std::optional<int> LanguageSettings::savedLanguageId() const {
    std::error_code error;
    // No file means no key at all, which differs from a file without a language (520).
    if (!std::filesystem::is_regular_file(file_, error)) {
        return std::nullopt;
    }
    const auto root = readJson(file_);
    if (root && root->isObject() && (*root)[kLanguageKey].isInt()) {
        return (*root)[kLanguageKey].asInt();
    }
    // Also reached for an unparsable document or a non-integer "LANGUAGE".
    return kDefaultLanguageId;
}

bool LanguageSettings::saveLanguageId(int id) const {
    std::error_code error;
    // Never creates the file: while it is missing, nothing is persisted.
    if (!std::filesystem::is_regular_file(file_, error)) {
        return false;
    }
    // Other values in the document are kept; an unreadable document is replaced.
    Json::Value root = readJson(file_).value_or(Json::Value(Json::objectValue));
    if (!root.isObject()) {
        root = Json::Value(Json::objectValue);
    }
    root[kLanguageKey] = id;
    return writeJson(file_, root);
}

std::filesystem::path defaultLanguageSettingsFile() {
    return appConfigDir() / "settings.json";
}

// Example: saved id 520 with no entry of id 520 gives 0, and so does a missing file.
int savedLanguageIndex(const LanguageSettings& settings, const std::vector<LanguageEntry>& languages) {
    const auto id = settings.savedLanguageId();
    if (!id) {
        return 0;
    }
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].id == *id) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// A switch to 2 gives that row's face. From 15 to 4 gives kOtherLanguagesFace, replacing the Thai
// face. From 4 to 5 gives no value, since both already use the shared face. previousIndex -1, with
// no language applied yet, also gives the shared face.
std::optional<std::string> languageFontFace(int index, int previousIndex) {
    for (const FaceRow& row : kLanguageFaces) {
        if (row.index == index) {
            return std::string(row.face);
        }
    }
    for (const FaceRow& row : kLanguageFaces) {
        if (row.index == previousIndex) {
            return std::string(kOtherLanguagesFace);
        }
    }
    if (previousIndex == -1) {
        return std::string(kOtherLanguagesFace);
    }
    return std::nullopt;
}

}  // namespace vizor
