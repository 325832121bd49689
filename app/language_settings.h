#pragma once
// The language list ("Language.config"), the saved language choice and the font face of each
// language. The choice lives in a small settings file; the file stands for the per-user key the
// installer creates: while it does not exist nothing is persisted.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vizor {

struct LanguageEntry {
    int id = 0;             // "Language_ID": the number that is saved
    std::string name;       // "Language_name"
    std::string file;       // "Language_file"
    std::string text;       // "Language_text": shown in the settings window's list
};

// Missing, unreadable or malformed list: empty. Entries without a usable "Language_ID" are kept
// (id 0) so that positions stay the indexes used everywhere.
std::vector<LanguageEntry> readLanguageList(const std::filesystem::path& languageConfig);

// Saved when the key exists but holds no language.
inline constexpr int kDefaultLanguageId = 520;

class LanguageSettings {
public:
    explicit LanguageSettings(std::filesystem::path settingsFile);

    // No value when the key (the file) does not exist; the id, or 520 when it has none.
    std::optional<int> savedLanguageId() const;
    // Writes "LANGUAGE" when the key exists; false when it does not or the write failed.
    bool saveLanguageId(int id) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

// The settings file under the user's configuration folder.
std::filesystem::path defaultLanguageSettingsFile();

// Index of the first list entry with the saved id; 0 when there is no key or no such entry.
int savedLanguageIndex(const LanguageSettings& settings, const std::vector<LanguageEntry>& languages);

// The face applied with a switch from `previousIndex` to `index`; no value keeps the current fonts.
std::optional<std::string> languageFontFace(int index, int previousIndex);

}  // namespace vizor
