#pragma once
// What other parts of the application plug into the main window: the device manager, the
// settings and audio-light windows, the macro recorder. Every hook is optional; an empty hook
// means the feature is not there yet and the event does nothing.

#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/device_page.h"
#include "ui/control.h"

namespace vizor {

struct MainWindowHooks {
    // Device panels named in layouts ("PellwickMouseDevice" ...): the device kind's page control.
    std::function<vui::CControlUI*(const QString&)> createPanel;
    // Device list events ("device_select", "device_select_prev" / "_next").
    std::function<void(const RoutedNotification&)> deviceList;
    // Messages of the device manager's thread: slot bound / lost, link state (message, wParam, lParam).
    std::function<void(std::uint32_t, std::intptr_t, std::intptr_t)> deviceMessage;
    // Whether some device of the list is connected (the "No_device_Link" notice).
    std::function<bool()> anyDeviceConnected;
    // Opens the settings window and returns it (the main window keeps a guarded pointer).
    std::function<QWidget*()> openSettingsWindow;
    // A settings-relay message for the open settings window.
    std::function<void(std::intptr_t, std::intptr_t)> settingsRelay;
    // Audio-light window: the colour slider value (wParam 6 of the audio colour message).
    std::function<void(int)> audioColour;
    // Key capture starts (true) or ends (false): the keyboard/mouse hook.
    std::function<void(bool)> keyCapture;
    // Menu items that are not the tray menu's (the macro action menu).
    std::function<void(const QString&)> menuCommand;
    // Open child windows of other parts, closed with the main window's hiding.
    std::function<void()> closeChildWindows;
    // Told after a language switch (0x0C11 to the settings and audio-light windows).
    std::function<void()> languageChanged;
    // Whether the desktop shows tray icons (unset: Qt is asked). Without a tray a hidden window
    // could not be brought back, so closing and a hidden start minimise it instead.
    std::function<bool()> trayAvailable;
};

}  // namespace vizor
