/*
 * Maps a notification's type and sender name to the row that says who handles it, using one
 * constant table built at compile time. Four helpers make the rows: an exact or indexed name, sent
 * either to a panel area or to the shell with an action. findRoute scans the table twice, exact
 * names first and indexed prefixes second, and returns the first row that matches. routeRows
 * exposes the same array. The table has static storage, so the row pointers handed out stay valid
 * for the whole run.
 */
#include "app/route_table.h"

#include <array>

#include "app/control_name.h"

namespace vizor {
namespace {

using A = RouteArea;
using S = ShellAction;

// An exact-name row for a panel area; its action is none, because only shell rows carry one.
constexpr RouteRow to(std::string_view type, std::string_view name, A area) {
    return {type, name, false, area, S::none};
}
// A prefix row. Its name is compared with the part of a control name before the trailing number,
// so it keeps the final "_": "key_12" reaches the row "key_" with index 12.
constexpr RouteRow toEach(std::string_view type, std::string_view prefix, A area) {
    return {type, prefix, true, area, S::none};
}
// Shell rows always get the area shell, so the main window acts on them itself through their
// ShellAction.
constexpr RouteRow shell(std::string_view type, std::string_view name, S action) {
    return {type, name, false, A::shell, action};
}
// An indexed shell row. The main window also receives the number: "windowdeviceset_1" gives index
// 1, which the action reads as the mouse.
constexpr RouteRow shellEach(std::string_view type, std::string_view prefix, S action) {
    return {type, prefix, true, A::shell, action};
}

// Notification types as the UI library sends them. A row matches only when both type and name
// agree, so one control can route differently for each type.
constexpr std::string_view kClick = "click";
// selectchanged covers option buttons and check boxes alike, including the tab switches of the
// function pages.
constexpr std::string_view kOption = "selectchanged";
constexpr std::string_view kSlider = "valuechanged";
// movevaluechanged arrives while a slider is dragged. Several mouse sliders have rows for both
// this and valuechanged, so the panel gets live and final values.
constexpr std::string_view kSliderMove = "movevaluechanged";
// itemselect is a combo box's choice. The profile combo's choice goes to the shell, which starts a
// timer.
constexpr std::string_view kCombo = "itemselect";
// killfocus means the edit lost focus. Some edits also have "return" rows, so Enter commits them
// too.
constexpr std::string_view kEditLeft = "killfocus";
// setfocus is used only to start key capture in the keyboard text edit; that edit's killfocus row
// ends the capture.
constexpr std::string_view kEditEntered = "setfocus";
constexpr std::string_view kEditReturn = "return";

// Within each pass the earliest matching row wins for a given type and name. Several names appear
// under more than one type, such as "DPI_edit_" for killfocus and return, or
// "pointer_speed_slider" for both slider types. Rows with area ignored are names that are
// recognised and then do nothing. A name missing from the table gives an empty match instead.
// std::to_array deduces the row count, so adding a row needs no size change.
constexpr auto kRows = std::to_array<RouteRow>({
    // Title bar and shell buttons.
    shell(kClick, "closebtn", S::closeToTray),
    shell(kClick, "minbtn", S::minimise),
    shell(kClick, "maxbtn", S::maximise),
    shell(kClick, "restorebtn", S::restore),
    shell(kClick, "skinbtn", S::openSkinWindow),
    shell(kClick, "setbtn", S::openSettingsWindow),
    to(kClick, "gamemodebtn", A::ignored),
    to(kClick, "cloudbtn", A::ignored),
    to(kClick, "smarteyesbtn", A::ignored),
    shell(kClick, "nodevice_ok_btn", S::hideNoDeviceNotice),
    shell(kClick, "control_light_status", S::toggleLightControl),
    shellEach(kClick, "windowdeviceset_", S::openSystemDeviceSettings),
    // Clicks routed to the selected panel.
    toEach(kClick, "key_", A::keyAssignment),
    toEach(kClick, "light_", A::lightButton),
    toEach(kClick, "color_option_", A::lighting),
    toEach(kClick, "audiocolor_option_", A::audioLight),
    toEach(kClick, "DPI_color_option_", A::mouse),
    to(kClick, "default_btn", A::profileCommands),
    to(kClick, "device_reset_btn", A::profileCommands),
    to(kClick, "reset_repeat_btn", A::keyboard),
    to(kClick, "device_add_btn", A::profileCommands),
    to(kClick, "device_sub_btn", A::profileCommands),
    to(kClick, "device_copy_btn", A::profileCommands),
    to(kClick, "device_import_btn", A::profileCommands),
    to(kClick, "device_export_btn", A::profileCommands),
    to(kClick, "device_profile_edit_save_btn", A::profileCommands),
    to(kClick, "profile_fun_spread_btn", A::profileCommands),
    to(kClick, "key_butt_keysave", A::keyAssignment),
    to(kClick, "key_butt_keydefalut", A::keyAssignment),
    to(kClick, "key_butt_keycancel", A::keyAssignment),
    to(kClick, "key_butt_prosave", A::keyAssignment),
    to(kClick, "macro_btn_starredio", A::macroRecorder),
    to(kClick, "macro_btn_stopredio", A::macroRecorder),
    to(kClick, "macro_btn_name_add", A::macroEditor),
    to(kClick, "macro_btn_name_sub", A::macroEditor),
    to(kClick, "macro_btn_name_edit", A::macroEditor),
    to(kClick, "macro_btn_save", A::macroEditor),
    to(kClick, "macro_btn_cancel", A::macroEditor),
    to(kClick, "macro_btn_export", A::macroEditor),
    to(kClick, "macro_btn_import", A::macroEditor),
    to(kClick, "macro_btn_up", A::macroEditor),
    to(kClick, "macro_btn_down", A::macroEditor),
    to(kClick, "macro_btn_uptop", A::macroEditor),
    to(kClick, "macro_btn_downbottom", A::macroEditor),
    to(kClick, "macro_btn_delete", A::macroEditor),
    to(kClick, "macro_btn_deleteall", A::macroEditor),
    to(kClick, "macro_inset_moveleftkey_btn", A::macroEditor),
    to(kClick, "macro_inset_moverightkey_btn", A::macroEditor),
    to(kClick, "macro_inset_moveupkey_btn", A::macroEditor),
    to(kClick, "macro_inset_movedownkey_btn", A::macroEditor),
    to(kClick, "macro_insert_menu_btn", A::macroEditor),
    to(kClick, "shootdate_save_btn", A::recoil),
    to(kClick, "shootdate_reset_btn", A::recoil),
    to(kClick, "shootdate_import_btn", A::recoil),
    to(kClick, "shootdate_export_btn", A::recoil),
    to(kClick, "bullet_selected_prev", A::recoil),
    to(kClick, "bullet_selected_next", A::recoil),
    to(kClick, "custom_bright_color_btn", A::lighting),
    to(kClick, "custom_off_color_btn", A::lighting),
    to(kClick, "deng_same_mode", A::lighting),
    to(kClick, "hs_EQ_btn_save", A::headset),
    to(kClick, "hs_EQ_btn_delete", A::headset),
    to(kClick, "device_select_prev", A::deviceList),
    to(kClick, "device_select_next", A::deviceList),
    to(kClick, "Close_bkColor_btn", A::audioLight),
    to(kClick, "music_setting_btn", A::audioLight),

    // Options and check boxes.
    toEach(kOption, "DPI_enable_check_", A::mouse),
    toEach(kOption, "DPI_select_check_", A::mouse),
    toEach(kOption, "polling_rate_option_", A::mouse),
    toEach(kOption, "rippleControl_", A::mouse),
    toEach(kOption, "linearCalibration_", A::mouse),
    toEach(kOption, "motionSyn_", A::mouse),
    toEach(kOption, "sensor_lif_option_", A::mouse),
    // The page names these switches without a number; they reach the mouse as well.
    to(kOption, "rippleControl_option", A::mouse),
    to(kOption, "linearCalibration_option", A::mouse),
    to(kOption, "motionSyn_option", A::mouse),
    to(kOption, "pointer_precision_check", A::mouse),
    to(kOption, "scrolls_page_check", A::mouse),
    toEach(kOption, "repeat_delay_check_", A::keyboard),
    to(kOption, "winlockflag_option", A::keyboard),
    to(kOption, "wflag_option", A::keyboard),
    to(kOption, "6flag_option", A::keyboard),
    toEach(kOption, "mouse_device_seting_option_", A::mouseSettingsPage),
    toEach(kOption, "shoot_gun_op_", A::recoil),
    toEach(kOption, "bullet_op_", A::recoil),
    to(kOption, "bullet_x_check", A::recoil),
    to(kOption, "bullet_y_check", A::recoil),
    toEach(kOption, "magic_option_", A::headset),
    to(kOption, "magic_enable_option", A::headset),
    toEach(kOption, "6533_eq_option_", A::headset),
    to(kOption, "6533_MicIn_option", A::headset),
    to(kOption, "6533_MicMoniter_option", A::headset),
    toEach(kOption, "key_ComBox_check_", A::keyAssignment),
    to(kOption, "device_select", A::deviceList),
    to(kOption, "deng_Op_tab", A::functionTab),
    to(kOption, "key_Op_tab", A::functionTab),
    to(kOption, "macro_Op_tab", A::functionTab),
    to(kOption, "system_Op_tab", A::functionTab),
    to(kOption, "cursor_Op_tab", A::functionTab),
    to(kOption, "6533_voice_Op_tab", A::functionTab),
    to(kOption, "magic_Op_tab", A::functionTab),
    to(kOption, "Virtual7.1_Op_tab", A::functionTab),
    to(kOption, "deng_FXL_check", A::lighting),
    to(kOption, "deng_FXR_check", A::lighting),
    to(kOption, "deng_7color_check", A::lighting),
    to(kOption, "deng_7audiocolor_check", A::audioLight),
    to(kOption, "audio_FgColor_check", A::audioLight),
    to(kOption, "synchro_device_select", A::ignored),
    to(kOption, "audio_BkColor_check", A::ignored),

    // Combo boxes.
    shell(kCombo, "device_profile_combo", S::startProfileSwitchTimer),
    to(kCombo, "light_combo_modeSelect", A::lighting),
    to(kCombo, "light_combo_custommodeSelect", A::lighting),
    to(kCombo, "light_combo_ZZCCmodeSelect", A::lighting),
    to(kCombo, "light_combo_audiomodeSelect", A::audioLight),
    to(kCombo, "Dormancy_combo_timeSelect", A::mouse),
    to(kCombo, "Key_Delay_combo_timeSelect", A::mouse),
    to(kCombo, "Silent_Altitude_Select", A::mouse),
    to(kCombo, "Anti_Shake_combo_timeSelect", A::mouse),
    to(kCombo, "keyset_function_combo", A::keyAssignment),
    to(kCombo, "keyset_macro_over_combo", A::keyAssignment),
    to(kCombo, "keyset_mousekey_combo", A::keyAssignment),
    to(kCombo, "keyset_mouseswing_combo", A::keyAssignment),
    to(kCombo, "keyset_mousewheel_combo", A::keyAssignment),
    to(kCombo, "keyset_mousedpi_combo", A::keyAssignment),
    to(kCombo, "keyset_media_combo", A::keyAssignment),
    to(kCombo, "keyset_system_combo", A::keyAssignment),
    to(kCombo, "keyset_macro_combo", A::keyAssignment),
    to(kCombo, "keyset_gunkey_combo", A::keyAssignment),
    to(kCombo, "keyset_combokey_combo", A::keyAssignment),
    to(kCombo, "macro_name_list", A::macroEditor),
    to(kCombo, "keyset_reserved_combo", A::keyAssignment),
    to(kCombo, "custom_eq_name_combo", A::headset),

    // Sliders released, and moving.
    toEach(kSlider, "DPI_slider_", A::mouse),
    to(kSlider, "pointer_speed_slider", A::mouse),
    to(kSlider, "scroll_speed_slider", A::mouse),
    to(kSlider, "double_click_slider", A::mouse),
    to(kSlider, "repeat_rate_slider", A::keyboard),
    toEach(kSlider, "6533_eq_hz_slider_", A::headset),
    to(kSlider, "6533_MicIn_slider", A::headset),
    to(kSlider, "6533_MicMoniter_slider", A::headset),
    to(kSlider, "deng_light_slider", A::lighting),
    to(kSlider, "deng_speed_slider", A::lighting),
    shell(kSlider, "R_light_slider", S::showAudioColourValue),
    shell(kSlider, "G_light_slider", S::showAudioColourValue),
    shell(kSlider, "B_light_slider", S::showAudioColourValue),
    shellEach(kSliderMove, "quelt_DPI_slider_", S::showQuickDpiValue),
    toEach(kSliderMove, "DPI_slider_", A::mouse),
    to(kSliderMove, "pointer_speed_slider", A::mouse),
    to(kSliderMove, "scroll_speed_slider", A::mouse),
    to(kSliderMove, "double_click_slider", A::mouse),

    // Edits left.
    shellEach(kEditLeft, "quelt_DPI_edit_", S::applyQuickDpiEdit),
    toEach(kEditLeft, "DPI_edit_", A::mouse),
    toEach(kEditReturn, "DPI_edit_", A::mouse),
    to(kEditLeft, "deng_edit_R", A::lighting),
    to(kEditLeft, "deng_edit_G", A::lighting),
    to(kEditLeft, "deng_edit_B", A::lighting),
    to(kEditLeft, "deng_audioedit_R", A::audioLight),
    to(kEditLeft, "deng_audioedit_G", A::audioLight),
    to(kEditLeft, "deng_audioedit_B", A::audioLight),
    to(kEditLeft, "bullet_x_eidt", A::recoil),
    to(kEditLeft, "bullet_y_eidt", A::recoil),
    to(kEditLeft, "bullet_delay_eidt", A::recoil),
    to(kEditLeft, "macro_delay", A::macroEditor),
    to(kEditLeft, "macro_fixed_time_edit", A::macroEditor),
    to(kEditReturn, "bullet_x_eidt", A::recoil),
    to(kEditReturn, "bullet_y_eidt", A::recoil),
    to(kEditReturn, "bullet_delay_eidt", A::recoil),
    to(kEditLeft, "keyset_mouseswing_num_edit", A::keyAssignment),
    to(kEditLeft, "keyset_mouseswing_delay_edit", A::keyAssignment),
    to(kEditLeft, "keyset_mouseswing_speed_edit", A::keyAssignment),
    to(kEditLeft, "keyset_mousewheel_num_edit", A::keyAssignment),
    to(kEditLeft, "keyset_mousewheel_delay_edit", A::keyAssignment),
    to(kEditLeft, "keyset_mousewheel_speed_edit", A::keyAssignment),
    to(kEditLeft, "keyset_mousefire_interval_edit", A::keyAssignment),
    to(kEditLeft, "keyset_mousefire_num_edit", A::keyAssignment),
    to(kEditLeft, "keyset_macro_cycle_edit", A::keyAssignment),
    shell(kEditLeft, "keyset_keyboard_text_edit", S::keyCaptureEnd),
    shell(kEditEntered, "keyset_keyboard_text_edit", S::keyCaptureStart),

    // Colour palettes, picture selection, window size.
    to("colorchanged", "deng_Color_Pallet", A::lighting),
    to("colorchanged", "deng_audioColor_Pallet", A::audioLight),
    to("click_select_end", "mouse_device_key_light", A::lightSelection),
    to("click_select_end", "device_key_light", A::ignored),
    shell("windowsize", "root", S::refitAfterDisplayChange),
});

// The type must match exactly. The name goes through sameControlName, which ignores letter case,
// so "CloseBtn" still reaches the row for closebtn.
bool rowMatches(const RouteRow& row, std::string_view type, std::string_view name) {
    return row.type == type && sameControlName(row.name, name);
}

}  // namespace

// The first pass looks only at exact rows, so an exact name wins over any prefix row.
// "rippleControl_option" hits its exact row here and is never split, while "rippleControl_2" falls
// through to the indexed pass with index 2.
RouteMatch findRoute(std::string_view type, std::string_view name) {
    for (const RouteRow& row : kRows) {
        if (!row.indexed && rowMatches(row, type, name)) {
            return {&row, -1};
        }
    }
    // Only a name that splits into a prefix and a number can reach an indexed row. A name the
    // split rejects ends here with an empty match: row null, index -1.
    const auto split = splitControlName(name);
    if (!split) {
        return {};
    }
    // The whole prefix is compared, including earlier underscores. So "quelt_DPI_slider_3" and
    // "DPI_slider_3" reach different rows, although both end in "DPI_slider_" plus a number.
    for (const RouteRow& row : kRows) {
        if (row.indexed && rowMatches(row, type, split->prefix)) {
            return {&row, split->index};
        }
    }
    return {};
}

// A span over the static array: no copy is made, it stays valid for the whole run, and the rows
// are in table order.
std::span<const RouteRow> routeRows() {
    return kRows;
}

}  // namespace vizor
