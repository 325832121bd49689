#pragma once
// The function tabs beside the profile list: which ones a device kind hides or shows, and
// which one a tab number selects. Data for the page; no UI here.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vizor {

inline constexpr std::array<std::string_view, 8> kFunctionTabs{
    "deng_Op_tab",      "key_Op_tab",        "macro_Op_tab", "system_Op_tab",
    "cursor_Op_tab",    "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab",
};

struct TabVisibility {
    std::vector<std::string_view> hidden;
    std::vector<std::string_view> shown;  // all other tabs keep the layout's visibility
};

TabVisibility tabVisibilityFor(int deviceKind);

// Checked state of each of kFunctionTabs after selecting tab number tab (1-8); nullopt: unchanged.
std::array<std::optional<bool>, 8> functionTabStates(int tab);

}  // namespace vizor
