#pragma once
// Where the main window sends each notification, found by type and control name. The rows are
// plain data (route_table.cpp); the main window only looks them up.

#include <span>
#include <string_view>

namespace vizor {

// Who handles a routed notification.
enum class RouteArea {
    shell,              // the main window itself; `ShellAction` says what it does
    ignored,            // recognised, no effect
    mouse,              // the selected mouse's settings
    mouseSettingsPage,  // the mouse page's settings tabs
    keyboard,           // the selected keyboard's settings
    keyAssignment,      // the key assignment panel
    macroEditor,
    macroRecorder,
    recoil,
    lighting,
    audioLight,
    headset,
    profileCommands,
    deviceList,         // the device list (owned by the device manager, not a page)
    functionTab,        // the function pages of the selected panel
    lightSelection,     // end of a rubber-band selection on a device picture
    lightButton,        // a light button of a picture clicked (the keyboard's custom effect)
};

// What the main window does itself for an area `shell` row.
enum class ShellAction {
    none,
    closeToTray,
    minimise,
    maximise,
    restore,
    openSkinWindow,
    openSettingsWindow,
    hideNoDeviceNotice,
    toggleLightControl,
    openSystemDeviceSettings,   // "windowdeviceset_" + n: 0 keyboard, 1 mouse
    showQuickDpiValue,          // slider moving: show its value in the matching edit
    applyQuickDpiEdit,          // edit left: move the matching slider
    showAudioColourValue,       // "R/G/B_light_slider": label text and the audio-light window
    startProfileSwitchTimer,    // timer 1055
    keyCaptureStart,
    keyCaptureEnd,
    refitAfterDisplayChange,    // "windowsize" of "root" after a display change
};

struct RouteRow {
    std::string_view type;  // notification type ("click" ...)
    std::string_view name;  // control name, or its prefix ending in "_" when `indexed`
    bool indexed;
    RouteArea area;
    ShellAction action;
};

struct RouteMatch {
    const RouteRow* row = nullptr;  // null: the name is in no table and is ignored
    int index = -1;                 // the number after the last "_" for indexed rows
};

// Exact names first, then the prefix of an indexed name; names compare without letter case.
RouteMatch findRoute(std::string_view type, std::string_view name);

// Every row, for tests and for pages that want to know which names reach them.
std::span<const RouteRow> routeRows();

}  // namespace vizor
