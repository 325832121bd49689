/*
 * Holds the constant key and choice tables and the linear lookups over them. Each row pairs a text
 * id and English label with the three record bytes (type, param1, param2) it stands for, and
 * keyboard rows add a virtual-key code and a scan code. The table functions hand out spans over
 * the static arrays. Every finder walks a table from its start and returns the index of the first
 * matching row, so row order decides which row wins when ids or bytes repeat.
 */
#include "input/key_tables.h"

#include <array>

namespace vizor::keys {
namespace {

// A plain keyboard key is type 0x20 (keyboardKey) with param1 0, meaning no modifier bits, and the
// key's usage in param2. For example, key C gives 0x20 0x00 0x06.
constexpr KeyRow key(std::string_view id, std::string_view english, uint16_t vk, uint16_t scan, uint8_t usage) {
    return KeyRow{id, english, vk, scan, 0x20, 0, usage};
}
// A modifier key is type 0x20 with its single modifier bit in param1 and param2 0, so Left Shift
// is 0x20 0x02 0x00. findModifierRow and findUsageRow rely on this split between modifier rows and
// key rows.
constexpr KeyRow modifier(std::string_view id, std::string_view english, uint16_t vk, uint16_t scan, uint8_t bit) {
    return KeyRow{id, english, vk, scan, 0x20, bit, 0};
}
// A consumer (0x30) key with no scan code. The 16-bit usage is stored low byte first, so
// Calculator's 0x0192 becomes param1 0x92 and param2 0x01.
constexpr KeyRow media(std::string_view id, std::string_view english, uint16_t vk, uint16_t usage) {
    return KeyRow{id, english, vk, kNoScan, 0x30, static_cast<uint8_t>(usage), static_cast<uint8_t>(usage >> 8)};
}

// The row numbers matter: recording and key capture use rows 0-112 by number.
constexpr std::array<KeyRow, kKeyboardKeyRows> kKeyboardKeys{{
    modifier("keyboard_key_LCtrl", "Left Ctrl", 0xA2, 0x01D, 0x01),
    modifier("keyboard_key_LShift", "Left Shift", 0xA0, 0x02A, 0x02),
    modifier("keyboard_key_LAlt", "Left Alt", 0xA4, 0x038, 0x04),
    modifier("keyboard_key_LWin", "Left Win", 0x5B, 0x15B, 0x08),
    modifier("keyboard_key_RCtrl", "Right Ctrl", 0xA3, 0x11D, 0x10),
    modifier("keyboard_key_RShift", "Right Shift", 0xA1, 0x136, 0x20),
    modifier("keyboard_key_RAlt", "Right Alt", 0xA5, 0x138, 0x40),
    modifier("keyboard_key_RWin", "Right Win", 0x5C, 0x15C, 0x80),
    key("keyboard_key_A", "A", 0x41, 0x01E, 0x04),
    key("keyboard_key_B", "B", 0x42, 0x030, 0x05),
    key("keyboard_key_C", "C", 0x43, 0x02E, 0x06),
    key("keyboard_key_D", "D", 0x44, 0x020, 0x07),
    key("keyboard_key_E", "E", 0x45, 0x012, 0x08),
    key("keyboard_key_F", "F", 0x46, 0x021, 0x09),
    key("keyboard_key_G", "G", 0x47, 0x022, 0x0A),
    key("keyboard_key_H", "H", 0x48, 0x023, 0x0B),
    key("keyboard_key_I", "I", 0x49, 0x017, 0x0C),
    key("keyboard_key_J", "J", 0x4A, 0x024, 0x0D),
    key("keyboard_key_K", "K", 0x4B, 0x025, 0x0E),
    key("keyboard_key_L", "L", 0x4C, 0x026, 0x0F),
    key("keyboard_key_M", "M", 0x4D, 0x032, 0x10),
    key("keyboard_key_N", "N", 0x4E, 0x031, 0x11),
    key("keyboard_key_O", "O", 0x4F, 0x018, 0x12),
    key("keyboard_key_P", "P", 0x50, 0x019, 0x13),
    key("keyboard_key_Q", "Q", 0x51, 0x010, 0x14),
    key("keyboard_key_R", "R", 0x52, 0x013, 0x15),
    key("keyboard_key_S", "S", 0x53, 0x01F, 0x16),
    key("keyboard_key_T", "T", 0x54, 0x014, 0x17),
    key("keyboard_key_U", "U", 0x55, 0x016, 0x18),
    key("keyboard_key_V", "V", 0x56, 0x02F, 0x19),
    key("keyboard_key_W", "W", 0x57, 0x011, 0x1A),
    key("keyboard_key_X", "X", 0x58, 0x02D, 0x1B),
    key("keyboard_key_Y", "Y", 0x59, 0x015, 0x1C),
    key("keyboard_key_Z", "Z", 0x5A, 0x02C, 0x1D),
    key("keyboard_key_1", "1", 0x31, 0x002, 0x1E),
    key("keyboard_key_2", "2", 0x32, 0x003, 0x1F),
    key("keyboard_key_3", "3", 0x33, 0x004, 0x20),
    key("keyboard_key_4", "4", 0x34, 0x005, 0x21),
    key("keyboard_key_5", "5", 0x35, 0x006, 0x22),
    key("keyboard_key_6", "6", 0x36, 0x007, 0x23),
    key("keyboard_key_7", "7", 0x37, 0x008, 0x24),
    key("keyboard_key_8", "8", 0x38, 0x009, 0x25),
    key("keyboard_key_9", "9", 0x39, 0x00A, 0x26),
    key("keyboard_key_0", "0", 0x30, 0x00B, 0x27),
    key("keyboard_key_Enter", "Enter", 0x0D, 0x01C, 0x28),
    key("keyboard_key_Esc", "Esc", 0x1B, 0x001, 0x29),
    key("keyboard_key_BackSpace", "BackSpace", 0x08, 0x00E, 0x2A),
    key("keyboard_key_Tab", "Tab", 0x09, 0x00F, 0x2B),
    key("keyboard_key_Space", "Space", 0x20, 0x039, 0x2C),
    key("keyboard_key_-", "-", 0xBD, 0x00C, 0x2D),
    key("keyboard_key_=", "=", 0xBB, 0x00D, 0x2E),
    key("keyboard_key_[", "[", 0xDB, 0x01A, 0x2F),
    key("keyboard_key_]", "]", 0xDD, 0x01B, 0x30),
    key("keyboard_key_xiegang", "\\", 0xDC, 0x02B, 0x31),
    key("keyboard_key_;", ";", 0xBA, 0x027, 0x33),
    key("keyboard_key_'", "'", 0xDE, 0x028, 0x34),
    key("keyboard_key_`", "`", 0xC0, 0x029, 0x35),
    key("keyboard_key_<", "<", 0xBC, 0x033, 0x36),
    key("keyboard_key_.", ".", 0xBE, 0x034, 0x37),
    key("keyboard_key_/", "/", 0xBF, 0x035, 0x38),
    key("keyboard_key_Caplk", "Caps Lock", 0x14, 0x03A, 0x39),
    key("keyboard_key_F1", "F1", 0x70, 0x03B, 0x3A),
    key("keyboard_key_F2", "F2", 0x71, 0x03C, 0x3B),
    key("keyboard_key_F3", "F3", 0x72, 0x03D, 0x3C),
    key("keyboard_key_F4", "F4", 0x73, 0x03E, 0x3D),
    key("keyboard_key_F5", "F5", 0x74, 0x03F, 0x3E),
    key("keyboard_key_F6", "F6", 0x75, 0x040, 0x3F),
    key("keyboard_key_F7", "F7", 0x76, 0x041, 0x40),
    key("keyboard_key_F8", "F8", 0x77, 0x042, 0x41),
    key("keyboard_key_F9", "F9", 0x78, 0x043, 0x42),
    key("keyboard_key_F10", "F10", 0x79, 0x044, 0x43),
    key("keyboard_key_F11", "F11", 0x7A, 0x057, 0x44),
    key("keyboard_key_F12", "F12", 0x7B, 0x058, 0x45),
    key("keyboard_key_Print Scr", "Print Screen", 0x2C, 0x137, 0x46),
    key("keyboard_key_Scroll Lock", "Scroll Lock", 0x91, 0x046, 0x47),
    key("keyboard_key_Pause", "Pause", 0x13, 0x045, 0x48),
    key("keyboard_key_Insert", "Insert", 0x2D, 0x152, 0x49),
    key("keyboard_key_Home", "Home", 0x24, 0x147, 0x4A),
    key("keyboard_key_Page Up", "Page Up", 0x21, 0x149, 0x4B),
    key("keyboard_key_Delete", "Delete", 0x2E, 0x153, 0x4C),
    key("keyboard_key_End", "End", 0x23, 0x14F, 0x4D),
    key("keyboard_key_Page Down", "Page Down", 0x22, 0x151, 0x4E),
    key("keyboard_key_Right", "Right", 0x27, 0x14D, 0x4F),
    key("keyboard_key_Left", "Left", 0x25, 0x14B, 0x50),
    key("keyboard_key_Down", "Down", 0x28, 0x150, 0x51),
    key("keyboard_key_Up", "Up", 0x26, 0x148, 0x52),
    key("keyboard_key_Num Lock", "Num Lock", 0x90, 0x145, 0x53),
    key("keyboard_key_Num /", "Num /", 0x6F, 0x135, 0x54),
    key("keyboard_key_Num *", "Num *", 0x6A, 0x037, 0x55),
    key("keyboard_key_Num -", "Num -", 0x6D, 0x04A, 0x56),
    key("keyboard_key_Num +", "Num +", 0x6B, 0x04E, 0x57),
    key("keyboard_key_Num Enter", "Num Enter", 0x101, 0x11C, 0x58),
    key("keyboard_key_Num 1", "Num 1", 0x61, 0x04F, 0x59),
    key("keyboard_key_Num 2", "Num 2", 0x62, 0x050, 0x5A),
    key("keyboard_key_Num 3", "Num 3", 0x63, 0x051, 0x5B),
    key("keyboard_key_Num 4", "Num 4", 0x64, 0x04B, 0x5C),
    key("keyboard_key_Num 5", "Num 5", 0x65, 0x04C, 0x5D),
    key("keyboard_key_Num 6", "Num 6", 0x66, 0x04D, 0x5E),
    key("keyboard_key_Num 7", "Num 7", 0x67, 0x047, 0x5F),
    key("keyboard_key_Num 8", "Num 8", 0x68, 0x048, 0x60),
    key("keyboard_key_Num 9", "Num 9", 0x69, 0x049, 0x61),
    key("keyboard_key_Num 0", "Num 0", 0x60, 0x052, 0x62),
    key("keyboard_key_Decimal", "Num .", 0x6E, 0x053, 0x63),
    key("keyboard_key_App", "Menu", 0x5D, 0x15D, 0x65),
    key("keyboard_key_K45", "K45", 0xE2, 0x056, 0x64),
    key("keyboard_key_K56", "K56", 0xC1, 0x073, 0x87),
    key("keyboard_key_K14", "K14", 0xFF, 0x07D, 0x89),
    key("keyboard_key_K107", "K107", 0xC2, 0x07E, 0x85),
    key("keyboard_key_K131", "K131", 0xEB, 0x07B, 0x8B),
    key("keyboard_key_K132", "K132", 0xFF, 0x079, 0x8A),
    key("keyboard_key_K133", "K133", 0xFF, 0x070, 0x88),
    key("keyboard_key_K150", "K150", 0xE9, 0x071, 0x91),
    key("keyboard_key_K151", "K151", 0xFF, 0x072, 0x90),
    key("keyboard_key_K42", "K42", 0xBF, kNoScan, 0x32),
    media("keyboard_key_Launch App2", "Calculator", 0xB7, 0x0192),
    media("keyboard_key_Browaer Home", "Browser Home", 0xAC, 0x0223),
    media("keyboard_key_Media Play Pause", "Play/Pause", 0xB3, 0x00CD),
    media("keyboard_key_Browser Search", "Browser Search", 0xAA, 0x0221),
    media("keyboard_key_Launch Mail", "Mail", 0xB4, 0x018A),
    media("keyboard_key_Volume Up", "Volume Up", 0xAF, 0x00E9),
    media("keyboard_key_Volume Mute", "Mute", 0xAD, 0x00E2),
    media("keyboard_key_Media Stop", "Stop", 0xB2, 0x00B7),
    media("keyboard_key_Volume Down", "Volume Down", 0xAE, 0x00EA),
    media("keyboard_key_Browser Favorites", "Favourites", 0xAB, 0x022A),
    media("keyboard_key_Browser ForWard", "Browser Forward", 0xA7, 0x0225),
    media("keyboard_key_Browser Back", "Browser Back", 0xA6, 0x0224),
    media("keyboard_key_Media Prev Track", "Previous Track", 0xB1, 0x00B6),
    media("keyboard_key_Media Next Track", "Next Track", 0xB0, 0x00B5),
    media("keyboard_key_Computer", "Computer", 0xB6, 0x0194),
    media("keyboard_key_Browser Refresh", "Browser Refresh", 0xA8, 0x0227),
    media("wed_stop", "Browser Stop", 0xA9, 0x0226),
    media("keyboard_key_Launch Media Select", "Media Player", 0xB5, 0x0183),
    KeyRow{"keyboard_key_Power", "Power", 0x103, kNoScan, 0x40, 0x01, 0},
    KeyRow{"keyboard_key_Sleep", "Sleep", 0x104, kNoScan, 0x40, 0x02, 0},
    KeyRow{"keyboard_key_Wakeup", "Wake up", 0x105, kNoScan, 0x40, 0x04, 0},
    KeyRow{"keyboard_key_M1", "M1", 0, kNoScan, 0xD0, 0xA2, 0x01},
    KeyRow{"keyboard_key_M2", "M2", 0, kNoScan, 0xD0, 0xA2, 0x02},
    KeyRow{"keyboard_key_M3", "M3", 0, kNoScan, 0xD0, 0xA2, 0x03},
    KeyRow{"keyboard_key_M4", "M4", 0, kNoScan, 0xD0, 0xA2, 0x04},
    KeyRow{"keyboard_key_M5", "M5", 0, kNoScan, 0xD0, 0xA2, 0x05},
    KeyRow{"keyboard_key_FN", "FN", 0, kNoScan, 0xA0, 0x01, 0},
    KeyRow{"keyboard_key_GM", "GM", 0, kNoScan, 0xA0, 0x1B, 0},
}};

// A choice row with its bytes given as they are; param2 defaults to 0 for choices that carry only
// one parameter.
constexpr ChoiceRow row(std::string_view id, std::string_view english, uint8_t type, uint8_t p1, uint8_t p2 = 0) {
    return ChoiceRow{id, english, type, p1, p2};
}
// Built the same way as the media() keyboard rows, with the low usage byte in param1 and the high
// byte in param2. Both tables therefore hold equal bytes for the same usage: Play/Pause 0x00CD
// gives 0x30 0xCD 0x00 in each.
constexpr ChoiceRow consumer(std::string_view id, std::string_view english, uint16_t usage) {
    return ChoiceRow{id, english, 0x30, static_cast<uint8_t>(usage), static_cast<uint8_t>(usage >> 8)};
}

// Mouse button choices are type 0x10, each naming its button by one bit in param1. The order is
// display order, not bit order: middle (0x04) comes before right (0x02).
constexpr std::array<ChoiceRow, 5> kMouseButtons{{
    row("mouse_key_left", "Left button", 0x10, 0x01),
    row("mouse_key_middle", "Middle button", 0x10, 0x04),
    row("mouse_key_right", "Right button", 0x10, 0x02),
    row("mouse_key_forward", "Forward", 0x10, 0x10),
    row("mouse_key_back", "Back", 0x10, 0x08),
}};

// DPI step choices are type 0x13, told apart by param1 values 1 to 3.
constexpr std::array<ChoiceRow, 3> kDpi{{
    row("mouse_key_DPI_add", "DPI up", 0x13, 0x01),
    row("mouse_key_DPI_sub", "DPI down", 0x13, 0x02),
    row("mouse_key_DPI_loop", "DPI cycle", 0x13, 0x03),
}};

// System control choices are type 0x40 and carry the same bytes as the Power, Sleep and Wake up
// rows of the keyboard table.
constexpr std::array<ChoiceRow, 3> kSystem{{
    row("system_power", "Power", 0x40, 0x01),
    row("system_sleep", "Sleep", 0x40, 0x02),
    row("system_wake_up", "Wake up", 0x40, 0x04),
}};

// Consumer choices in panel order. They are the same 18 usages as the keyboard table's media rows
// but in a different order, so a row index here is not a keyboard row index.
constexpr std::array<ChoiceRow, 18> kMedia{{
    consumer("media_text", "Media player", 0x0183),
    consumer("media_play", "Play/Pause", 0x00CD),
    consumer("media_stop", "Stop", 0x00B7),
    consumer("media_prev", "Previous track", 0x00B6),
    consumer("media_next", "Next track", 0x00B5),
    consumer("media_vol_sub", "Volume down", 0x00EA),
    consumer("media_vol_add", "Volume up", 0x00E9),
    consumer("media_mute", "Mute", 0x00E2),
    consumer("web_text", "Browser home", 0x0223),
    consumer("web_refresh", "Browser refresh", 0x0227),
    consumer("wed_stop", "Browser stop", 0x0226),
    consumer("wed_back", "Browser back", 0x0224),
    consumer("wed_forward", "Browser forward", 0x0225),
    consumer("wed_favorite", "Favourites", 0x022A),
    consumer("web_search", "Search", 0x0221),
    consumer("media_mypc", "Computer", 0x0194),
    consumer("media_calc", "Calculator", 0x0192),
    consumer("media_mail", "Mail", 0x018A),
}};

// Right Ctrl (0x10) with a key: the firmware's shortcuts.
constexpr std::array<ChoiceRow, 11> kShortcuts{{
    row("custem_open", "Open", 0x20, 0x10, 0x12),
    row("custem_new", "New", 0x20, 0x10, 0x11),
    row("custem_undo", "Undo", 0x20, 0x10, 0x1D),
    row("custem_save", "Save", 0x20, 0x10, 0x16),
    row("custem_copy", "Copy", 0x20, 0x10, 0x06),
    row("custem_cut", "Cut", 0x20, 0x10, 0x1B),
    row("custem_paste", "Paste", 0x20, 0x10, 0x19),
    row("custem_find", "Find", 0x20, 0x10, 0x09),
    row("custem_select_all", "Select all", 0x20, 0x10, 0x04),
    row("custem_narrow", "Zoom out", 0x20, 0x10, 0x2D),
    row("custem_magnify", "Zoom in", 0x20, 0x10, 0x2E),
}};

// Shortcut choices of type 0x22 put 0 in param1 and the shortcut's index 0 to 8 in param2, unlike
// the type 0x20 shortcuts, which use a modifier bit and a key usage. The ids and English text
// repeat those of the shortcut table.
constexpr std::array<ChoiceRow, 9> kMouseShortcuts{{
    row("custem_open", "Open", 0x22, 0, 0),
    row("custem_new", "New", 0x22, 0, 1),
    row("custem_undo", "Undo", 0x22, 0, 2),
    row("custem_save", "Save", 0x22, 0, 3),
    row("custem_copy", "Copy", 0x22, 0, 4),
    row("custem_cut", "Cut", 0x22, 0, 5),
    row("custem_paste", "Paste", 0x22, 0, 6),
    row("custem_find", "Find", 0x22, 0, 7),
    row("custem_select_all", "Select all", 0x22, 0, 8),
}};

// Recoil choices are type 0x72 with the gun number 0 to 3 in param1. findChoice with
// Match::typeAndParam1 picks the gun whatever param2 holds.
constexpr std::array<ChoiceRow, 4> kRecoil{{
    row("gun_1_txt", "Gun 1", 0x72, 0),
    row("gun_2_txt", "Gun 2", 0x72, 1),
    row("gun_3_txt", "Gun 3", 0x72, 2),
    row("gun_4_txt", "Gun 4", 0x72, 3),
}};

// Labels only: DPI shift (0x16), show window (0x23), and two special (0xA0) values that differ
// only in param1 (Smart key 0x02, Disabled 0x00).
constexpr std::array<ChoiceRow, 4> kFunctionCatalogue{{
    row("mouse_key_DPI_shift", "DPI shift", 0x16, 0),
    row("show_window", "Show window", 0x23, 0),
    row("mouse_key_smart_key", "Smart key", 0xA0, 0x02),
    row("com_key_nothing", "Disabled", 0xA0, 0x00),
}};

// Labels of the type table that no other table holds.
constexpr std::array<ChoiceRow, 7> kTypeLabels{{
    row("com_key_nothing", "Disabled", 0x00, 0),
    row("mouse_key_left_Swing", "Scroll left", 0x11, 0),
    row("mouse_key_right_Swing", "Scroll right", 0x11, 0x80),
    row("mouse_key_up_Swing", "Scroll up", 0x12, 0),
    row("mouse_key_down_Swing", "Scroll down", 0x12, 0x80),
    row("mouse_key_fire_key", "Rapid fire", 0x14, 0),
    row("mouse_key_report_loop", "Polling rate cycle", 0x15, 3),
}};

// Turns any choice array into a span. The arrays have static storage, so the spans stay valid for
// the whole run of the program.
template <size_t N>
std::span<const ChoiceRow> view(const std::array<ChoiceRow, N>& table) {
    return {table.data(), table.size()};
}

}  // namespace

// A span over the whole 142-row keyboard table; its indexes are the row numbers that the keyboard
// finders below return.
std::span<const KeyRow> keyboardKeyTable() { return {kKeyboardKeys.data(), kKeyboardKeys.size()}; }
std::span<const ChoiceRow> mouseButtonTable() { return view(kMouseButtons); }
std::span<const ChoiceRow> dpiTable() { return view(kDpi); }
std::span<const ChoiceRow> systemTable() { return view(kSystem); }
std::span<const ChoiceRow> mediaTable() { return view(kMedia); }
std::span<const ChoiceRow> shortcutTable() { return view(kShortcuts); }
std::span<const ChoiceRow> mouseShortcutTable() { return view(kMouseShortcuts); }
std::span<const ChoiceRow> recoilTable() { return view(kRecoil); }
std::span<const ChoiceRow> functionCatalogue() { return view(kFunctionCatalogue); }
std::span<const ChoiceRow> typeLabels() { return view(kTypeLabels); }

// Searches the keyboard table first, then the choice tables in the listed order, and returns the
// English of the first row with the id. The keyboard table's text therefore wins for an id it
// shares: wed_stop gives "Browser Stop", not "Browser stop". The mouse shortcut table is not
// searched, but each of its ids is also in the shortcut table with the same English. An unknown id
// gives an empty view.
std::string_view englishText(std::string_view textId) {
    for (const KeyRow& r : kKeyboardKeys)
        if (r.textId == textId)
            return r.english;
    // The braced list holds spans, which are views, so the loop walks the static rows without
    // copying them.
    for (auto table : {mouseButtonTable(), dpiTable(), systemTable(), mediaTable(), shortcutTable(), recoilTable(),
                       functionCatalogue(), typeLabels()})
        for (const ChoiceRow& r : table)
            if (r.textId == textId)
                return r.english;
    return {};
}

// Walks the table in order and returns the index of the first row whose bytes agree with the
// record under the chosen match. typeOnly compares type alone, typeAndParam1 adds param1, and all
// adds param2 as well. Example: for record 0x11 0x80 0x00 in the type labels, typeOnly stops at
// row 1 (Scroll left), while typeAndParam1 goes on to row 2 (Scroll right). An empty table or no
// match gives nullopt.
std::optional<int> findChoice(std::span<const ChoiceRow> table, const KeyRecord& record, Match match) {
    for (size_t i = 0; i < table.size(); ++i) {
        const ChoiceRow& r = table[i];
        if (r.type != record.type)
            continue;
        if (match != Match::typeOnly && r.param1 != record.param1)
            continue;
        if (match == Match::all && r.param2 != record.param2)
            continue;
        return static_cast<int>(i);
    }
    return std::nullopt;
}

// Only rows 0 to 112 are searched, since rows from 113 on hold kNoScan, and the type check keeps
// the search to keyboard-key rows. The argument must carry the extended flag in bit 8: Right Ctrl
// is 0x11D, while 0x01D finds Left Ctrl (row 0).
std::optional<int> findKeyRowByScan(uint16_t scanWithExtendedBit) {
    for (int i = 0; i < kScanRows; ++i) {
        const KeyRow& r = kKeyboardKeys[static_cast<size_t>(i)];
        if (r.type == 0x20 && r.scan == scanWithExtendedBit)
            return i;
    }
    return std::nullopt;
}

// Requires an exact match on all three bytes across every row, including consumer, system,
// memory-key and special rows, and the first match wins. Example: 0x40 0x01 0x00 gives row 132
// (Power).
std::optional<int> findKeyRow(uint8_t type, uint8_t param1, uint8_t param2) {
    for (size_t i = 0; i < kKeyboardKeys.size(); ++i) {
        const KeyRow& r = kKeyboardKeys[i];
        if (r.type == type && r.param1 == param1 && r.param2 == param2)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

// Compares param1 of rows 0 to 7 with the bit as a whole value, so exactly one modifier bit must
// be set. 0x20 gives row 5 (Right Shift), while 0 or a mix such as 0x03 gives nullopt.
std::optional<int> findModifierRow(uint8_t bit) {
    for (int i = 0; i < kModifierRows; ++i)
        if (kKeyboardKeys[static_cast<size_t>(i)].param1 == bit)
            return i;
    return std::nullopt;
}

// Usage 0 is the "no key" value and gets no row. The search starts past the modifiers and requires
// param1 0, so it finds plain key rows only, never modifiers or Right-Ctrl shortcuts; the type
// check also skips consumer and other rows whose param2 happens to match. Example: 0x06 gives row
// 10 (C).
std::optional<int> findUsageRow(uint8_t usage) {
    if (usage == 0)
        return std::nullopt;
    for (size_t i = kModifierRows; i < kKeyboardKeys.size(); ++i) {
        const KeyRow& r = kKeyboardKeys[i];
        if (r.type == 0x20 && r.param1 == 0 && r.param2 == usage)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace vizor::keys
