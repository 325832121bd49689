#pragma once
// The user edits of the mouse's settings page: which control sets which setting, whether the
// change goes to the mouse, the accepted values, and the command-line name of each edit.

#include <optional>
#include <span>
#include <string_view>

#include "devices/mouse_state.h"

namespace vizor {

struct MouseSettingEdit {
    std::string_view control;  // control name; with `indexedControl` the prefix of "<prefix><value>"
    bool indexedControl;
    MouseSetting setting;
    bool sendsToDevice;        // false: stored in the profile only, the mouse never sees it
    int maxValue;              // values 0 ... maxValue are accepted
    std::string_view command;  // `vizorctl mouse <command> <value>`
};

std::span<const MouseSettingEdit> mouseSettingEdits();
const MouseSettingEdit* findMouseSettingEdit(MouseSetting setting);
const MouseSettingEdit* findMouseSettingEditByCommand(std::string_view command);

// The per-stage controls; the stage number follows the prefix ("DPI_slider_2").
enum class MouseStageEdit { slider, edit, enable, select, colour };

struct MouseStageEditRow {
    MouseStageEdit edit;
    std::string_view controlPrefix;
    std::string_view command;
};

std::span<const MouseStageEditRow> mouseStageEdits();
const MouseStageEditRow* findMouseStageEditByCommand(std::string_view command);

}  // namespace vizor
