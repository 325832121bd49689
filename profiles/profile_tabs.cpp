/*
 * Maps a device kind to the function tabs its page hides or shows by scanning a fixed table, and
 * maps a tab number to the checked state of each entry of kFunctionTabs. Kinds with no row get
 * empty lists, so the layout's own visibility stands.
 */
#include "profiles/profile_tabs.h"

#include <initializer_list>

namespace vizor {
namespace {

struct VisibilityRow {
    std::initializer_list<int> kinds;
    std::initializer_list<std::string_view> hidden;
    std::initializer_list<std::string_view> shown;
};

// Each row names the kinds it covers, and the first row listing a kind wins. Kinds not listed here
// (such as 2 or 6) get an empty TabVisibility.
const VisibilityRow kVisibilityRows[] = {
    {{1}, {"cursor_Op_tab"}, {}},
    {{3, 5}, {"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"}, {}},
    {{4}, {"cursor_Op_tab", "macro_Op_tab", "key_Op_tab"}, {}},
    {{7},
     {"cursor_Op_tab", "macro_Op_tab", "system_Op_tab", "key_Op_tab"},
     {"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}},
};

// Tab number -> index into kFunctionTabs (tab numbers 1 and 2 both mean the key tab).
constexpr int kTabTargets[] = {-1, 1, 1, 2, 3, 4, 5, 6, 7};

}  // namespace

TabVisibility tabVisibilityFor(int deviceKind) {
    for (const auto& row : kVisibilityRows)
        for (int kind : row.kinds)
            if (kind == deviceKind) return {row.hidden, row.shown};
    return {};
}

std::array<std::optional<bool>, 8> functionTabStates(int tab) {
    std::array<std::optional<bool>, 8> states;
    bool known = tab >= 1 && tab <= 8;
    // The && short-circuits, so kTabTargets is never indexed with a tab outside 1-8. Example: tab
    // 3 gives kTabTargets[3] = 2, so only macro_Op_tab is true and every other tab is false.
    for (std::size_t i = 0; i < states.size(); ++i) states[i] = known && static_cast<int>(i) == kTabTargets[tab];
    // For an unknown tab the first seven states stay false (unchecked) and the last becomes
    // nullopt, so Virtual7.1_Op_tab is left as it is.
    if (!known) states[7].reset();
    return states;
}

}  // namespace vizor
