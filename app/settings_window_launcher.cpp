/*
 * Connects the main window's hooks to one settings window at a time, built on demand from the main
 * window's languages, the current update targets and the hand-over and autostart callbacks stored
 * here. The constructor fills three hooks, the destructor clears them and deletes any open window,
 * and open either brings back the existing window or creates a new one.
 */
#include "app/settings_window_launcher.h"

#include "app/main_window.h"
#include "update/update_version.h"

namespace vizor {

SettingsWindowLauncher::SettingsWindowLauncher(CMainWnd& window, Targets targets)
    : main_(window), targets_(std::move(targets)) {
    MainWindowHooks& hooks = main_.hooks();
    hooks.openSettingsWindow = [this]() -> QWidget* { return open(); };
    // A QPointer empties itself when the window is destroyed, so relay frames and language
    // switches arriving with no window open are dropped.
    hooks.settingsRelay = [this](std::intptr_t kind, std::intptr_t value) {
        if (settings_) settings_->updaterProgress(kind, value);
    };
    hooks.languageChanged = [this] {
        if (settings_) settings_->SendMessage(appmsg::kLanguageChanged);
    };
}

SettingsWindowLauncher::~SettingsWindowLauncher() {
    MainWindowHooks& hooks = main_.hooks();
    // The hooks are cleared first so the main window cannot call into this launcher after it is
    // gone.
    hooks.openSettingsWindow = nullptr;
    hooks.settingsRelay = nullptr;
    hooks.languageChanged = nullptr;
    delete settings_.data();
}

CSetWnd* SettingsWindowLauncher::open() {
    if (settings_) {
        settings_->ShowWindow(true);
        settings_->raise();
        return settings_;
    }
    SettingsWindowContext context;
    // Without a targets callback, the window starts with no update rows.
    context.targets = targets_ ? targets_() : std::vector<UpdateTarget>{};
    for (const LanguageEntry& entry : main_.languages()) context.languageTexts.push_back(QString::fromStdString(entry.text));
    context.languageIndex = main_.languageIndex();
    context.chooseLanguage = [this](int index) { main_.applyLanguage(index); };
    context.upToDateShown = [this] { main_.SendMessage(appmsg::kClearUpdateMark); };
    // Copied at each opening, so setHandOver and setAutostart affect only windows opened later.
    context.handOver = handOver_;
    context.autostartEnabled = autostartEnabled_;
    context.setAutostart = setAutostart_;
    settings_ = new CSetWnd(std::move(context));
    settings_->Create(&main_, QStringLiteral("  "), vui::WindowStyle{.toolWindow = true});
    // Modal toward the main window, without a nested event loop: the caller gets the window now.
    settings_->setWindowModality(Qt::WindowModal);
    settings_->CenterWindow();
    settings_->ShowWindow(true);
    return settings_;
}

}  // namespace vizor
