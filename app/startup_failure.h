#pragma once
// A start that cannot go on tells the user why in a message box (in the saved language) instead
// of opening a window that would hide the cause.

#include <QString>

#include <filesystem>
#include <string>

namespace vizor {

// Exit status of a start that failed this way.
inline constexpr int kStartupFailureExit = 2;

// Shows the text of language id `textId` followed by `reason`, and returns when the box is
// closed (by the user, or by SIGTERM/SIGINT/SIGHUP). Needs the skin's resources to be set.
void showStartupFailure(const QString& dataDir, const std::filesystem::path& languageSettingsFile,
                        const QString& textId, const std::string& reason);

}  // namespace vizor
