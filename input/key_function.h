#pragma once
// The functions a key can be given, as the key assignment panel and vizorctl offer them, turned
// into assignment records and back. Values outside what the record can hold are refused (the
// functions return nothing), except the rapid-fire interval, which is raised to 10.

#include <optional>

#include "input/assignment_label.h"
#include "profiles/key_record.h"

namespace vizor::keys {

// The function numbers of "keyset_function_combo" (its items' user data).
enum class KeyFunction : int {
    factoryDefault = 0,
    mouseButton = 1,
    horizontalScroll = 2,
    verticalScroll = 3,
    dpi = 4,
    rapidFire = 5,
    keyboardKey = 6,
    media = 7,
    system = 8,
    macro = 9,
    recoil = 10,
    shortcut = 11,
};

inline constexpr int kMaxScrollNibble = 15;
inline constexpr int kMaxHorizontalCount = 127;
inline constexpr int kMaxVerticalCount = 128;  // down 128 is stored as 0x80, like down 0
inline constexpr int kMinRapidFireInterval = 10;
inline constexpr int kMacroLoopModes = 4;       // loop items 0-3; item 4 is "repeat COUNT"
inline constexpr int kModifierOptions = 5;      // none, Ctrl, Shift, Alt, Win

// Scroll: right/down selects the direction; delay and speed are nibbles 0-15.
std::optional<KeyRecord> encodeHorizontalScroll(bool right, int count, int delay, int speed);
std::optional<KeyRecord> encodeVerticalScroll(bool down, int count, int delay, int speed);
// Interval below 10 becomes 10; intervalOut (when given) receives the interval stored.
std::optional<KeyRecord> encodeRapidFire(int interval, int clicks, int* intervalOut = nullptr);
// modifierOption 0-4 (none, Ctrl, Shift, Alt, Win); usage 0 = the modifier alone.
std::optional<KeyRecord> encodeKeyboardKey(int modifierOption, uint8_t usage);
std::optional<KeyRecord> encodeMacro(int macro, int loopMode);
std::optional<KeyRecord> encodeMacroRepeat(int macro, int count);
// Item of a choice table (mouse button, DPI, media, system, shortcut, recoil).
std::optional<KeyRecord> encodeChoice(KeyFunction function, int item);

// What the panel shows for an assignment.
struct KeyFunctionView {
    int function = -1;       // -1: no function page
    int item = -1;           // selected item of the page's combo, -1 none (direction for scrolls: 0/1)
    int count = 0;           // scroll count
    int delay = 0, speed = 0;
    int interval = 50, clicks = 2;
    int modifierOption = -1; // -1: none selected
    int keyRow = -1;         // keyboard table row shown in the key text, -1: empty
    int loopItem = -1;       // macro loop combo item (4: repeat)
    int repeat = 1;
    bool clearRecord = false;  // the panel's current record becomes 0x20 0 0 (unknown key)
};
KeyFunctionView decodeAssignment(const KeyAssignment& assignment, int macroCount, KeyDeviceKind kind);

// The option a modifier row 0-7 selects: left and right share options 1-4.
int modifierOptionOfRow(int row);

}  // namespace vizor::keys
