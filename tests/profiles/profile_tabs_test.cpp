/*
 * Tests two mappings from numbers to tab states. tabVisibilityFor turns a device kind into the tab
 * names to hide and to show, and functionTabStates turns a tab number into eight optional check
 * states.
 */
#include <gtest/gtest.h>

#include "profiles/profile_tabs.h"

namespace vizor {
namespace {

TEST(ProfileTabs, VisibilityByDeviceKind) {
    EXPECT_EQ(tabVisibilityFor(1).hidden, std::vector<std::string_view>{"cursor_Op_tab"});
    EXPECT_TRUE(tabVisibilityFor(2).hidden.empty());
    EXPECT_TRUE(tabVisibilityFor(6).hidden.empty());
    EXPECT_EQ(tabVisibilityFor(5).hidden.size(), 4u);
    EXPECT_EQ(tabVisibilityFor(4).hidden.size(), 3u);
    TabVisibility headset = tabVisibilityFor(7);
    EXPECT_EQ(headset.hidden.size(), 4u);
    EXPECT_EQ(headset.shown, (std::vector<std::string_view>{"6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}));
    // An unknown kind such as 42 hides nothing.
    EXPECT_TRUE(tabVisibilityFor(42).hidden.empty());
}

TEST(ProfileTabs, SelectionByTabNumber) {
    auto states = functionTabStates(2);
    // Tab number 2 checks position 1 only, so tab numbers count from 1.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(states[i], std::optional<bool>(i == 1)) << i;
    EXPECT_EQ(functionTabStates(8)[7], std::optional<bool>(true));
    EXPECT_EQ(functionTabStates(8)[0], std::optional<bool>(false));
    // Tab 0 unchecks the first seven positions and leaves the eighth without a value.
    auto unknown = functionTabStates(0);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(unknown[i], std::optional<bool>(false));
    EXPECT_FALSE(unknown[7].has_value());
}

}  // namespace
}  // namespace vizor
