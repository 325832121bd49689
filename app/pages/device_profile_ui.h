#pragma once
// CDeviceProfileUI: the profile panel ("DeviceProfileItem"), a view over a device's
// ProfileStore: the combo of profiles and the commands of its menu with their confirmations,
// messages and file dialogs. What a command means for the device (loading the profile, the
// resets) is the page's, through the hooks; any device kind with a store can use it.

#include <QString>

#include <functional>

#include "app/pages/panel_controls.h"
#include "profiles/profile_store.h"
#include "ui/ui_defs.h"

namespace vizor {

class CDeviceProfileUI {
public:
    struct Hooks {
        std::function<bool(const char* messageId)> confirm;
        std::function<void(const QString& text)> tell;
        std::function<QString(bool save, const QString& filter)> chooseFile;
        // The store's selected profile is another file now: the device loads and sends it.
        std::function<void()> activeProfileChanged;
        // "default_btn" (all false) and "device_reset_btn" (all true), after the confirmation.
        std::function<void(bool all)> reset;
    };
    CDeviceProfileUI(vui::CControlUI* root, ProfileStore& store, Hooks hooks);

    // The combo follows the store (without raising "itemselect").
    void show();
    bool isMenuVisible();
    void setMenuVisible(bool visible);
    // A click of the panel's buttons; true when it was the panel's. The combo's pick is the
    // shell's (timer 1055) and reaches the page as a "timer" notification.
    bool handle(const vui::TNotifyUI& notify);
    int pickedIndex();

    bool addProfile();
    bool copyProfile();
    bool deleteProfile();
    // 0: name in use, 1: renamed or nothing to do, 2: refused name (as the store answers).
    int renameProfile();
    bool importProfile();
    bool exportProfile();
    void reset(bool all);
    PanelControls& controls() { return c_; }

private:
    bool report(const StoreResult& result);

    PanelControls c_;
    ProfileStore& store_;
    Hooks hooks_;
};

}  // namespace vizor
