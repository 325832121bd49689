#pragma once
// The language of a first run. An installer would write the user's language; nothing installs
// one here, so the locale stands in for it: the first start without a saved language saves the
// locale's language, and every later start (and the settings window) goes by what is saved.

#include <string>
#include <vector>

#include "app/language_settings.h"

namespace vizor {

// The locale that names the messages' language: the first set and non-empty of LC_ALL,
// LC_MESSAGES and LANG, as the C library picks it; empty when none is set.
std::string messagesLocale();

// Index in `languages` for a locale: "zh…" picks the entry whose "Language_name" starts with "zh",
// anything else (empty, "C", "POSIX" included) the one starting with "en"; 0 when the list has none.
int localeLanguageIndex(const std::vector<LanguageEntry>& languages, const std::string& locale);

// When `settings` holds no language ("LANGUAGE" absent, or no settings file at all), saves the
// locale's one, creating the file and its folder. False when a language was already saved, the
// list is empty or the file cannot be written (the window then starts as without a key).
bool seedLanguageFromLocale(const LanguageSettings& settings, const std::vector<LanguageEntry>& languages,
                            const std::string& locale);

}  // namespace vizor
