/*
 * Resolves which panel groups to show for a light type and effect index in three layers. The
 * type's preparation sets defaults. The first table row whose index range contains the effect then
 * overrides every group it does not mark keep. A final pass forces the mouse's same-mode button
 * hidden and resolves its visibility with the sync flag. Indices no row covers use the type's none
 * row.
 */
#include "lighting/parameter_table.h"

#include <array>
#include <limits>
#include <span>

namespace vizor {
namespace {

// One-letter aliases keep each row on one line; K means the row leaves whatever the preparation
// set.
constexpr GroupState Y = GroupState::enabled;
constexpr GroupState N = GroupState::disabled;
constexpr GroupState H = GroupState::hidden;
constexpr GroupState K = GroupState::keep;
// Used as a row's last index, it makes the row cover every index from its first upward.
constexpr int kOpen = std::numeric_limits<int>::max();

// Each pair gives the labels for the two direction choices; kDownUp and kUpDown hold the same
// texts swapped.
constexpr DirectionTexts kRightLeft{"light_set_right_to_left_text", "light_set_left_to_right_text"};
constexpr DirectionTexts kClockwise{"light_set_clockwise_text", "light_set_anticlockwise_text"};
constexpr DirectionTexts kDownUp{"light_set_down_to_up_text", "light_set_up_to_down_text"};
constexpr DirectionTexts kUpDown{"light_set_up_to_down_text", "light_set_down_to_up_text"};
constexpr DirectionTexts kOutIn{"light_set_outside_to_inside_text", "light_set_inside_to_outside_text"};

// One row of a type's table: the effect indices first..last get these groups.
struct Row {
    // Rows are aggregates, so trailing fields default to keep (and -1 for the tab page), and a
    // short row changes only the five core groups.
    int first, last;
    GroupState colour, multiColour, brightness, speed, direction;
    DirectionTexts texts = {};
    SameModeRule sameMode = SameModeRule::keep;
    GroupState customLayout = K, zzccLayout = K, audioLayout = K, colourLayout = K;
    int colourTabPage = -1;
};

// Keyboard. Unlisted indices (0, 19, 28, 31 and above) offer nothing.
constexpr Row kKeyboardRows[] = {
    {1, 2, Y, Y, Y, Y, Y, kRightLeft},
    {3, 3, Y, Y, Y, Y, Y, kClockwise},
    {24, 24, Y, Y, Y, Y, Y, kClockwise},
    {4, 4, N, N, Y, Y, N, {}, SameModeRule::keep, K, K, K, N},
    {11, 11, N, N, Y, Y, N, {}, SameModeRule::keep, K, K, K, N},
    {26, 26, N, N, Y, Y, N, {}, SameModeRule::keep, K, K, K, N},
    {5, 5, Y, Y, Y, Y, N},
    {7, 10, Y, Y, Y, Y, N},
    {13, 15, Y, Y, Y, Y, N},
    {22, 23, Y, Y, Y, Y, N},
    {25, 25, Y, Y, Y, Y, N},
    {6, 6, Y, Y, Y, N, N},
    {16, 16, Y, Y, Y, N, N},
    {12, 12, N, N, Y, Y, Y, kDownUp},
    {17, 17, N, N, Y, H, N, {}, SameModeRule::keep, K, Y, K, N},
    {18, 18, N, N, Y, N, Y, kOutIn, SameModeRule::keep, K, K, K, N},
    {20, 20, Y, N, Y, H, N, {}, SameModeRule::keep, Y},
    {21, 21, Y, Y, Y, Y, Y, kUpDown},
    {27, 27, N, N, Y, Y, N},
    {29, 29, Y, Y, Y, H, N, {}, SameModeRule::keep, K, K, Y, K, 1},
    {30, 30, N, N, Y, N, N, {}, SameModeRule::keep, K, K, K, N},
};

// Indices 9, 10 and 12 upward match no row and get the none row, which greys the five core groups.
constexpr Row kMouseRows[] = {
    {0, 0, Y, Y, Y, Y, Y},
    {5, 5, Y, Y, Y, Y, Y},
    {1, 1, N, N, Y, Y, N},
    {7, 8, N, N, Y, Y, N},
    {2, 2, Y, Y, Y, Y, N},
    {4, 4, Y, Y, Y, Y, N},
    {6, 6, Y, Y, Y, Y, N},
    {3, 3, Y, N, Y, N, N},
    {11, 11, Y, Y, Y, H, N, {}, SameModeRule::keep, K, K, Y, K, 1},
};

// Every non-negative index matches a row, so only negative indices reach the none row; same mode
// is offered only for indices 1, 2, 3, 4 and 8.
constexpr Row kPadRows[] = {
    {0, 0, Y, Y, Y, Y, Y, {}, SameModeRule::hidden},
    {1, 1, N, N, Y, Y, N, {}, SameModeRule::ifAllowed},
    {2, 2, Y, Y, Y, Y, N, {}, SameModeRule::ifAllowed},
    {4, 4, Y, Y, Y, Y, N, {}, SameModeRule::ifAllowed},
    {3, 3, Y, N, Y, N, N, {}, SameModeRule::ifAllowed},
    {8, 8, N, N, N, N, N, {}, SameModeRule::ifAllowed},
    {5, 7, N, N, N, N, N, {}, SameModeRule::hidden},
    {9, kOpen, N, N, N, N, N, {}, SameModeRule::hidden},
};

// Direction is K in every row and the type's preparation sets nothing, so direction stays keep;
// indices 5 and above grey the other four groups.
constexpr Row kTypeFiveRows[] = {
    {0, 0, Y, Y, Y, Y, K},
    {2, 3, Y, Y, Y, Y, K},
    {1, 1, Y, N, Y, N, K},
    {4, 4, N, N, Y, Y, K},
};

// Rows of a type, and the row for indices no row lists.
struct TypeTable {
    std::span<const Row> rows;
    Row none;
};

// Any type without a case gets no rows and an all-keep none row, so its view stays exactly as
// prepared.
TypeTable tableOf(LightType type) {
    switch (type) {
    case LightType::keyboard:
        return {kKeyboardRows, Row{0, 0, N, N, N, N, N}};
    case LightType::mouse:
        return {kMouseRows, Row{0, 0, N, N, N, N, N}};
    case LightType::mousePad:
    case LightType::headsetLike:
    case LightType::headset:
        return {kPadRows, Row{0, 0, N, N, N, N, N, {}, SameModeRule::hidden}};
    case LightType::typeFive:
        return {kTypeFiveRows, Row{0, 0, N, N, N, N, K}};
    default:
        return {{}, Row{0, 0, K, K, K, K, K}};
    }
}

// What each type sets before its row is applied.
LightPanelView prepared(LightType type) {
    LightPanelView v;
    // The view starts all keep with tab page -1; each type then sets only the groups its rows rely
    // on.
    switch (type) {
    case LightType::keyboard:
        v.customLayout = H;
        v.sameMode = SameModeRule::hidden;
        v.direction = Y;
        v.directionTexts = kRightLeft;
        v.speed = Y;
        v.zzccLayout = H;
        v.colourLayout = Y;
        v.audioLayout = H;
        v.colourTabPage = 0;
        break;
    case LightType::mouse:
        v.audioLayout = H;
        v.colourTabPage = 0;
        v.speed = Y;
        v.sameMode = SameModeRule::hidden;
        v.direction = Y;
        v.directionTexts = kDownUp;
        break;
    case LightType::mousePad:
    case LightType::headsetLike:
    case LightType::headset:
        v.sameMode = SameModeRule::hidden;
        v.direction = Y;
        break;
    default:
        break;
    }
    return v;
}

// A K value leaves the target untouched, so a row only overrides what it names.
void overlay(GroupState& target, GroupState value) {
    if (value != K)
        target = value;
}

}  // namespace

LightPanelView lightPanelView(LightType type, int effectIndex, bool syncAllowed) {
    LightPanelView v = prepared(type);
    const TypeTable table = tableOf(type);
    const Row* row = &table.none;
    // The first match wins. Keyboard index 17 starts from prepared speed Y and zzcc H, and its row
    // makes speed hidden, the zzcc layout enabled, the colour layout greyed and direction greyed.
    for (const Row& r : table.rows)
        if (effectIndex >= r.first && effectIndex <= r.last) {
            row = &r;
            break;
        }
    overlay(v.colour, row->colour);
    overlay(v.multiColour, row->multiColour);
    overlay(v.brightness, row->brightness);
    overlay(v.speed, row->speed);
    overlay(v.direction, row->direction);
    // Labels change only when the row supplies them; otherwise the type's prepared labels, or
    // none, remain.
    if (!row->texts.first.empty())
        v.directionTexts = row->texts;
    if (row->sameMode != SameModeRule::keep)
        v.sameMode = row->sameMode;
    overlay(v.customLayout, row->customLayout);
    overlay(v.zzccLayout, row->zzccLayout);
    overlay(v.audioLayout, row->audioLayout);
    overlay(v.colourLayout, row->colourLayout);
    // -1 leaves the prepared tab page.
    if (row->colourTabPage >= 0)
        v.colourTabPage = row->colourTabPage;
    // The mouse never offers same mode.
    if (type == LightType::mouse)
        v.sameMode = SameModeRule::hidden;
    // A pad at index 2 shows the button only when syncAllowed is true; at index 0 the rule is
    // hidden and the button never shows.
    v.sameModeVisible = v.sameMode == SameModeRule::ifAllowed && syncAllowed;
    return v;
}

}  // namespace vizor
