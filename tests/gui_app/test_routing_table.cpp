/*
 * Tests the two steps that route a control's notification to a handler: splitting a control name
 * into a prefix and a number, and looking up an (event type, name) pair. The split cuts at the
 * last underscore and keeps that underscore in the prefix. The cases show that the lookup tries
 * exact names before indexed prefixes and ignores letter case. It returns the matching row and the
 * parsed number, which is -1 for an exact name. The last test walks every pair of rows and checks
 * that no name is routed twice for the same type.
 */
#include <gtest/gtest.h>

#include "app/control_name.h"
#include "app/route_table.h"

namespace vizor {
namespace {

TEST(ControlName, SplitsAtTheLastUnderscore) {
    struct Case {
        const char* name;
        bool splits;
        const char* prefix;
        int index;
    };
    // These cases refuse to split: a name with no underscore, nothing after the underscore, a
    // letter after it, a minus sign after it, and a number too large for an int.
    const Case cases[] = {
        {"DPI_slider_2", true, "DPI_slider_", 2},
        {"quelt_DPI_edit_10", true, "quelt_DPI_edit_", 10},
        {"key_0", true, "key_", 0},
        {"closebtn", false, "", -1},
        {"DPI_slider_", false, "", -1},
        {"deng_edit_R", false, "", -1},
        {"key_-1", false, "", -1},
        {"key_99999999999", false, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto split = splitControlName(c.name);
        // This is an ASSERT, so a wrong answer stops the case before an empty optional is
        // dereferenced.
        ASSERT_EQ(split.has_value(), c.splits);
        if (split) {
            EXPECT_EQ(split->prefix, c.prefix);
            EXPECT_EQ(split->index, c.index);
        }
    }
}

TEST(RouteTable, FindsExactNamesBeforePrefixesAndIgnoresCase) {
    struct Case {
        const char* type;
        const char* name;
        RouteArea area;
        ShellAction action;
        int index;
    };
    // Pairs that could match more than one row. key_butt_keysave is found by its exact row and not
    // by the key_ prefix. DPI_color_option_3 splits to the prefix DPI_color_option_ and so goes to
    // the mouse and not to color_option_. On movevaluechanged, the quelt_ form goes to the shell
    // while dpi_slider_4 goes to the mouse.
    const Case cases[] = {
        {"click", "CLOSEBTN", RouteArea::shell, ShellAction::closeToTray, -1},
        {"click", "key_butt_keysave", RouteArea::keyAssignment, ShellAction::none, -1},
        {"click", "key_7", RouteArea::keyAssignment, ShellAction::none, 7},
        {"click", "DPI_color_option_3", RouteArea::mouse, ShellAction::none, 3},
        {"click", "color_option_3", RouteArea::lighting, ShellAction::none, 3},
        {"click", "windowdeviceset_1", RouteArea::shell, ShellAction::openSystemDeviceSettings, 1},
        {"movevaluechanged", "quelt_DPI_slider_4", RouteArea::shell, ShellAction::showQuickDpiValue, 4},
        {"movevaluechanged", "dpi_slider_4", RouteArea::mouse, ShellAction::none, 4},
        {"valuechanged", "G_light_slider", RouteArea::shell, ShellAction::showAudioColourValue, -1},
        {"itemselect", "device_profile_combo", RouteArea::shell, ShellAction::startProfileSwitchTimer, -1},
        {"killfocus", "keyset_keyboard_text_edit", RouteArea::shell, ShellAction::keyCaptureEnd, -1},
        {"setfocus", "keyset_keyboard_text_edit", RouteArea::shell, ShellAction::keyCaptureStart, -1},
        {"selectchanged", "Virtual7.1_Op_tab", RouteArea::functionTab, ShellAction::none, -1},
        {"selectchanged", "device_select", RouteArea::deviceList, ShellAction::none, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.name);
        const RouteMatch match = findRoute(c.type, c.name);
        // This is an ASSERT, so a missing row ends the case before row is dereferenced.
        ASSERT_NE(match.row, nullptr);
        EXPECT_EQ(match.row->area, c.area);
        EXPECT_EQ(match.row->action, c.action);
        EXPECT_EQ(match.index, c.index);
    }
}

TEST(RouteTable, UnknownNamesAndWrongTypesFindNothing) {
    EXPECT_EQ(findRoute("click", "no_such_control").row, nullptr);
    EXPECT_EQ(findRoute("click", "DPI_slider_2").row, nullptr);  // a slider is routed on release only
    EXPECT_EQ(findRoute("valuechanged", "closebtn").row, nullptr);
    // key_ has no number after its underscore, so it cannot split, and no exact row carries that
    // name.
    EXPECT_EQ(findRoute("click", "key_").row, nullptr);
}

TEST(RouteTable, EveryNameIsRoutedOncePerType) {
    const auto rows = routeRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            // Two rows clash only when type, the indexed flag and the name all agree; the names
            // are compared through sameControlName. Rows that differ in the indexed flag are not
            // counted as a clash.
            const bool clash = rows[i].type == rows[j].type && rows[i].indexed == rows[j].indexed &&
                               sameControlName(rows[i].name, rows[j].name);
            EXPECT_FALSE(clash) << rows[i].type << " " << rows[i].name;
        }
        if (rows[i].indexed) {
            // An indexed row's name must end in an underscore, because the prefix that
            // splitControlName yields keeps the underscore; key_7 gives key_.
            EXPECT_EQ(rows[i].name.back(), '_') << rows[i].name;
        }
    }
}

}  // namespace
}  // namespace vizor
