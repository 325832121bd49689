#pragma once
// What the main window needs of a device panel: the page it shows, the user edits routed to it by
// control name, and the panel operations the main window calls itself. A device kind's page
// implements it; the main window holds the pages and routes to the selected one.

#include "app/route_table.h"
#include "ui/ui_defs.h"
#include "devices/device_tables.h"

namespace vizor {

struct RoutedNotification {
    RouteArea area;                // which table row matched (mouse, lighting, keyAssignment ...)
    const vui::TNotifyUI& notify;  // type, sender, sender's name, wParam, lParam
    int index;                     // the number after the last "_", -1 for names without one
};

class DevicePage {
public:
    virtual ~DevicePage() = default;

    virtual DeviceKind deviceKind() const = 0;
    // The panel's container, shown in the main window's page area while selected.
    virtual vui::CControlUI* pageControl() = 0;

    // A user edit for the selected panel. Edits meant for another device kind are ignored here.
    virtual void handleNotification(const RoutedNotification& routed) = 0;

    // Panel operations the main window calls directly.
    virtual int applyProfile() { return 0; }
    virtual void refreshUi() {}
    virtual int writeConfiguration(int slot, int firstByte, int flag, int screenWidth, int screenHeight) {
        (void)slot, (void)firstByte, (void)flag, (void)screenWidth, (void)screenHeight;
        return 0;
    }
    virtual void applyLightSettings() {}
    // The application is active (window activated, a second start) or not.
    virtual void setApplicationActive(bool active) { (void)active; }
    // Whether the application drives the device's lights.
    virtual void setLightControl(bool enabled) { (void)enabled; }
    // The main window was hidden to the tray (true) or shown again (false).
    virtual void setHiddenMark(bool hidden) { (void)hidden; }
    // The language changed: key labels are taken again.
    virtual void relabelKeys() {}
    // Key capture of a key panel's key text (the main window's hook, on its focus).
    virtual void setKeyCapture(bool on) { (void)on; }
    // An item of the macro editor's menu.
    virtual void menuCommand(const QString& item) { (void)item; }
    // The system sleeps (true) or woke up: events recorded in between are dropped.
    virtual void setSuspended(bool suspended) { (void)suspended; }
    // A game event asks for light effect `effect` for a while, without saving it.
    virtual void showGameLight(int effect) { (void)effect; }
    // The game light's time is over: the panel's own light record is shown and written again.
    virtual void restoreOwnLight(int screenWidth, int screenHeight) { (void)screenWidth, (void)screenHeight; }
};

}  // namespace vizor
