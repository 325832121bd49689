/*
 * Shows a start-up error message in the language the user saved. It reads the language list, finds
 * the saved entry and points the resource manager at it. It then logs the reason and shows the
 * localised text with the reason beneath it.
 */
#include "app/startup_failure.h"

#include <QApplication>

#include "app/language_settings.h"
#include "app/message_box.h"
#include "app/quit_signals.h"
#include "ui/resource_manager.h"
#include "app/ui_scale.h"
#include "logging/log.h"

namespace vizor {

void showStartupFailure(const QString& dataDir, const std::filesystem::path& languageSettingsFile,
                        const QString& textId, const std::string& reason) {
    const QString languagesDir = dataDir + QStringLiteral("/languages");
    const std::vector<LanguageEntry> languages =
        readLanguageList((languagesDir + QStringLiteral("/Language.config")).toStdString());
    const int index = savedLanguageIndex(LanguageSettings(languageSettingsFile), languages);
    vui::CResourceManager& resources = vui::CResourceManager::Instance();
    resources.SetLanguagePath(languagesDir);
    // An index out of range, such as when nothing matches, leaves the resource manager's current
    // language in place.
    if (index >= 0 && index < static_cast<int>(languages.size()))
        resources.LoadLanguage(QString::fromStdString(languages[static_cast<size_t>(index)].file));
    // A session ending the program closes the box as a click would.
    QuitSignals quit([] { QApplication::closeAllWindows(); });
    logging::text("start-up failed: " + reason);
    const QString text = resources.GetText(textId) + QLatin1Char('\n') + QString::fromStdString(reason);
    showMessage(nullptr, QString(), text, kBaseDpi, 0, 0);
}

}  // namespace vizor
