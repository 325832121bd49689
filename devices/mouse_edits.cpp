/*
 * Holds two fixed tables: the mouse settings the page offers, with their value ranges, and the
 * five per-stage edit kinds. Lookups find a row by its setting or its command name. editSetting
 * takes its minimum, maximum and whether the change is sent to the mouse from these rows. Each
 * setting and each command appears once, so the first match is the only one.
 */
#include "devices/mouse_edits.h"

#include <algorithm>
#include <array>

namespace vizor {
namespace {

// Ranges as the page offers them: option groups and list entries by index, sliders by value
// (data/skin/XML/DeviceXml/mousedevice.xml holds the same entries; a page test compares them).
constexpr std::array<MouseSettingEdit, 14> kSettingEdits{{
    {"polling_rate_option_", true, MouseSetting::pollingRate, true, 0, 4, "polling-rate"},
    {"sensor_lif_option_", true, MouseSetting::sensorLift, true, 0, 1, "lift-off-option"},
    {"motionSyn_option", false, MouseSetting::motionSync, true, 0, 1, "motion-sync"},
    {"linearCalibration_option", false, MouseSetting::linearCalibration, true, 0, 1, "linear-correction"},
    {"rippleControl_option", false, MouseSetting::rippleControl, true, 0, 1, "ripple-control"},
    {"Dormancy_combo_timeSelect", false, MouseSetting::dormancy, true, 0, 6, "sleep"},
    {"Key_Delay_combo_timeSelect", false, MouseSetting::keyDelay, true, 0, 5, "key-delay"},
    {"Anti_Shake_combo_timeSelect", false, MouseSetting::antiShake, true, 0, 4, "debounce"},
    {"Silent_Altitude_Select", false, MouseSetting::liftOffHeight, true, 0, 2, "lift-off-height"},
    {"pointer_speed_slider", false, MouseSetting::pointerSpeed, false, 1, 20, "pointer-speed"},
    {"scroll_speed_slider", false, MouseSetting::wheelLines, false, 1, 20, "scroll-lines"},
    {"scrolls_page_check", false, MouseSetting::scrollPage, false, 0, 1, "scroll-page"},
    {"pointer_precision_check", false, MouseSetting::pointerPrecision, false, 0, 1, "pointer-precision"},
    {"double_click_slider", false, MouseSetting::doubleClickTime, false, 200, 900, "double-click"},
}};

// The enable and select rows hold the reasons shown when a change is refused; the other rows
// refuse nothing.
constexpr std::array<MouseStageEditRow, 5> kStageEdits{{
    {MouseStageEdit::slider, "DPI_slider_", "dpi-slider", ""},
    {MouseStageEdit::edit, "DPI_edit_", "dpi", ""},
    {MouseStageEdit::enable, "DPI_enable_check_", "stage-enable",
     "at least one stage stays enabled, and the active stage cannot be switched off"},
    {MouseStageEdit::select, "DPI_select_check_", "stage-select", "a switched-off stage cannot be made active"},
    {MouseStageEdit::colour, "DPI_color_option_", "stage-colour", ""},
}};

template <typename Rows, typename Pred>
auto findRow(const Rows& rows, Pred pred) -> decltype(&rows[0]) {
    auto it = std::find_if(rows.begin(), rows.end(), pred);
    // A missing row gives nullptr, which editSetting treats as a refused edit.
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

std::span<const MouseSettingEdit> mouseSettingEdits() { return kSettingEdits; }

const MouseSettingEdit* findMouseSettingEdit(MouseSetting setting) {
    return findRow(kSettingEdits, [&](const MouseSettingEdit& e) { return e.setting == setting; });
}

const MouseSettingEdit* findMouseSettingEditByCommand(std::string_view command) {
    return findRow(kSettingEdits, [&](const MouseSettingEdit& e) { return e.command == command; });
}

std::span<const MouseStageEditRow> mouseStageEdits() { return kStageEdits; }

const MouseStageEditRow* findMouseStageEditByCommand(std::string_view command) {
    return findRow(kStageEdits, [&](const MouseStageEditRow& e) { return e.command == command; });
}

}  // namespace vizor
