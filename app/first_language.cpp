/*
 * Picks the language a first run starts in and saves it. messagesLocale reads the locale from the
 * environment, and localeLanguageIndex maps it onto a position in the language list.
 * seedLanguageFromLocale writes that entry's id through LanguageSettings, but only while the
 * settings document holds no integer "LANGUAGE".
 */
#include "app/first_language.h"

#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace vizor {
namespace {

// rfind from position 0 matches only at the start: "zh_CN.UTF-8" starts with "zh", while "fr_en"
// does not start with "en".
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A saved language is a "LANGUAGE" number in a readable document.
bool holdsLanguage(const std::filesystem::path& file) {
    // A file that cannot be opened or parsed counts as holding no language, so such a document is
    // seeded over.
    std::ifstream in(file, std::ios::binary);
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    Json::Value root;
    std::string errors;
    return in && Json::parseFromStream(builder, in, &root, &errors) && root.isObject() && root["LANGUAGE"].isInt();
}

}  // namespace

std::string messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return value;
        }
    }
    return {};
}

int localeLanguageIndex(const std::vector<LanguageEntry>& languages, const std::string& locale) {
    // Only the "zh" prefix is told apart; "de_DE" picks the same "en…" entry as an empty locale.
    const char* wanted = startsWith(locale, "zh") ? "zh" : "en";
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (startsWith(languages[i].name, wanted)) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool seedLanguageFromLocale(const LanguageSettings& settings, const std::vector<LanguageEntry>& languages,
                            const std::string& locale) {
    if (languages.empty() || holdsLanguage(settings.file())) {
        return false;
    }
    // saveLanguageId refuses to write to a missing file, so an empty object "{}" is created first.
    // Errors are only collected here, and a failure surfaces as a false save.
    std::error_code error;
    if (!std::filesystem::is_regular_file(settings.file(), error)) {
        // The document the installer's key stands for: created, so the choice persists from now on.
        std::filesystem::create_directories(settings.file().parent_path(), error);
        std::ofstream(settings.file(), std::ios::binary) << "{}\n";
    }
    // Index 0, the fallback, is always valid here because the list was checked to be non-empty.
    return settings.saveLanguageId(languages[static_cast<std::size_t>(localeLanguageIndex(languages, locale))].id);
}

}  // namespace vizor
