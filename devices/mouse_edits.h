#pragma once
// The user edits of the mouse's settings page: which control sets which setting, whether the
// change goes to the mouse, the accepted values, and the command-line name of each edit. The
// page and vizorctl both take their ranges from here, so neither accepts what the other cannot
// show.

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
    int minValue;              // values minValue ... maxValue are accepted: the slider's range, or
    int maxValue;              // the options' or list entries' indexes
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
    std::string_view refusal;  // why the device may refuse it; empty: it never does
};

// Stages are numbered 1 ... 6 wherever a user sees them (page, vizorctl); controls and the
// record count from 0.
inline constexpr int kFirstShownStage = 1;

std::span<const MouseStageEditRow> mouseStageEdits();
const MouseStageEditRow* findMouseStageEditByCommand(std::string_view command);

}  // namespace vizor
