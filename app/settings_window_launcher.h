#pragma once
// Plugs the settings window into the main window's hooks: "setbtn" and the tray's "setwnd_menu"
// open it (or return the one open), settings-relay frames reach it, a language switch relabels
// it. Create after the main window, destroy before it.

#include <QPointer>

#include <functional>
#include <vector>

#include "app/settings_window.h"

namespace vizor {

class CMainWnd;

class SettingsWindowLauncher {
public:
    using Targets = std::function<std::vector<UpdateTarget>()>;
    // targets: the update targets of the devices connected now.
    SettingsWindowLauncher(CMainWnd& window, Targets targets);
    ~SettingsWindowLauncher();
    SettingsWindowLauncher(const SettingsWindowLauncher&) = delete;
    SettingsWindowLauncher& operator=(const SettingsWindowLauncher&) = delete;

    // Opens the window without blocking; the same window while one is open.
    CSetWnd* open();
    CSetWnd* window() const { return settings_; }

    // Tests: what the next windows hand packages to.
    void setHandOver(UpdateWorkers::HandOver handOver) { handOver_ = std::move(handOver); }
    // The autostart switch the window's "autostart_check" shows (hidden without it).
    void setAutostart(std::function<bool()> enabled, std::function<bool(bool)> set) {
        autostartEnabled_ = std::move(enabled);
        setAutostart_ = std::move(set);
    }

private:
    CMainWnd& main_;
    Targets targets_;
    UpdateWorkers::HandOver handOver_;
    std::function<bool()> autostartEnabled_;
    std::function<bool(bool)> setAutostart_;
    QPointer<CSetWnd> settings_;
};

}  // namespace vizor
