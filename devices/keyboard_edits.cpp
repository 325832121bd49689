/*
 * Keeps the fixed table of keyboard setting edits and three lookups over it: by setting, by
 * command-line name and by control name. Each lookup scans the rows in order and returns the first
 * match, or null when none matches. The repeat delay option is also turned into milliseconds here.
 */
#include "devices/keyboard_edits.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vizor {
namespace {

// The repeat slider's range is the page's (keyboarddevice.xml); rate and delay stay in the profile.
constexpr std::array<KeyboardSettingEdit, 6> kEdits{{
    {"polling_rate_option_", true, KeyboardSetting::pollingRate, true, 0, 3, "polling-rate", false,
     &KeyboardSystemStages::pollingRate},
    {"6flag_option", false, KeyboardSetting::sixKey, true, 0, 1, "six-key", true, &KeyboardSystemStages::key6Flag},
    {"wflag_option", false, KeyboardSetting::wKey, true, 0, 1, "w-key", true, &KeyboardSystemStages::wFlag},
    {"winlockflag_option", false, KeyboardSetting::winLock, true, 0, 1, "win-lock", true,
     &KeyboardSystemStages::winFlag},
    {"repeat_rate_slider", false, KeyboardSetting::repeatRate, false, 0, 10, "repeat-rate", false,
     &KeyboardSystemStages::repeat},
    {"repeat_delay_check_", true, KeyboardSetting::repeatDelay, false, 0, 3, "repeat-delay", false,
     &KeyboardSystemStages::repeatDelay},
}};

constexpr int kRepeatDelayUnitMs = 250;

// The scan shared by the lookups returns a pointer into the static table, so the pointer stays
// valid for the program's life.
template <typename Pred>
const KeyboardSettingEdit* findRow(Pred pred) {
    auto it = std::find_if(kEdits.begin(), kEdits.end(), pred);
    return it == kEdits.end() ? nullptr : &*it;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    // OR-ing each byte with 0x20 folds ASCII capitals onto lower case, so "6FLAG_OPTION" matches
    // "6flag_option"; strings of different length never match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

}  // namespace

std::span<const KeyboardSettingEdit> keyboardSettingEdits() { return kEdits; }

const KeyboardSettingEdit* findKeyboardSettingEdit(KeyboardSetting setting) {
    return findRow([&](const KeyboardSettingEdit& e) { return e.setting == setting; });
}

const KeyboardSettingEdit* findKeyboardSettingEditByCommand(std::string_view command) {
    return findRow([&](const KeyboardSettingEdit& e) { return e.command == command; });
}

const KeyboardSettingEdit* findKeyboardSettingEditByControl(std::string_view control, int* value) {
    return findRow([&](const KeyboardSettingEdit& e) {
        if (!e.indexedControl)
            return equalNoCase(control, e.control);
        // An indexed control must be longer than its prefix and start with it, ignoring case, and
        // the rest must parse whole as a number; "polling_rate_option_2" gives 2, while
        // "polling_rate_option_2x" matches no row.
        if (control.size() <= e.control.size() || !equalNoCase(control.substr(0, e.control.size()), e.control))
            return false;
        const std::string_view digits = control.substr(e.control.size());
        int n = -1;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec != std::errc() || end != digits.data() + digits.size())
            return false;
        // Only an indexed match writes the value, and it does so without a range check; a plain
        // control leaves *value as the caller set it.
        if (value)
            *value = n;
        return true;
    });
}

int repeatDelayMs(int option) {
    // Values outside 0-3 fall back to option 0; option 2 gives 250 * 3 = 750 ms.
    if (option < 0 || option > 3)
        option = 0;
    return kRepeatDelayUnitMs * (option + 1);
}

}  // namespace vizor
