#pragma once
// The user edits of the keyboard's settings: which control sets which setting, whether the
// change goes to the keyboard, the accepted values, and the command-line name of each edit.
// The page and vizorctl both take their ranges from here.

#include <cstdint>
#include <span>
#include <string_view>

#include "profiles/profile_records.h"

namespace vizor {

enum class KeyboardSetting { pollingRate, sixKey, wKey, winLock, repeatRate, repeatDelay };

struct KeyboardSettingEdit {
    std::string_view control;  // control name; with `indexedControl` the prefix of "<prefix><value>"
    bool indexedControl;
    KeyboardSetting setting;
    bool sendsToDevice;        // false: stored in the profile only
    int minValue, maxValue;
    std::string_view command;  // `vizorctl keyboard <command> <value>`
    bool onOff;                // the command takes on|off
    uint16_t KeyboardSystemStages::*field;
};

std::span<const KeyboardSettingEdit> keyboardSettingEdits();
const KeyboardSettingEdit* findKeyboardSettingEdit(KeyboardSetting setting);
const KeyboardSettingEdit* findKeyboardSettingEditByCommand(std::string_view command);
// The control name of an edit and value ("polling_rate_option_2", "6flag_option").
const KeyboardSettingEdit* findKeyboardSettingEditByControl(std::string_view control, int* value);

// "repeat_delay_time_label1": the delay of option 0-3 in milliseconds (250 ... 1000).
int repeatDelayMs(int option);

}  // namespace vizor
