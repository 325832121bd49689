#include "input/keycode_scan.h"

#include <array>

namespace vizor::keys {
namespace {

// Kernel key numbers 1-88 are the set-1 make codes themselves; these differ or lie beyond.
// Right Shift and Num Lock carry the extended bit as the key table has them.
struct KeyNumberScan {
    unsigned keyNumber;
    uint16_t scan;
};
constexpr std::array<KeyNumberScan, 29> kDifferent{{
    {54, 0x136},   // Right Shift
    {69, 0x145},   // Num Lock
    {89, 0x073},   // Ro
    {92, 0x079},   // Henkan
    {93, 0x070},   // Katakana/Hiragana
    {94, 0x07B},   // Muhenkan
    {96, 0x11C},   // keypad Enter
    {97, 0x11D},   // Right Ctrl
    {98, 0x135},   // keypad /
    {99, 0x137},   // Print Screen
    {100, 0x138},  // Right Alt
    {102, 0x147},  // Home
    {103, 0x148},  // Up
    {104, 0x149},  // Page Up
    {105, 0x14B},  // Left
    {106, 0x14D},  // Right
    {107, 0x14F},  // End
    {108, 0x150},  // Down
    {109, 0x151},  // Page Down
    {110, 0x152},  // Insert
    {111, 0x153},  // Delete
    {119, 0x045},  // Pause
    {121, 0x07E},  // keypad comma (Brazilian)
    {122, 0x072},  // Hangeul
    {123, 0x071},  // Hanja
    {124, 0x07D},  // Yen
    {125, 0x15B},  // Left Win
    {126, 0x15C},  // Right Win
    {127, 0x15D},  // Menu
}};
constexpr unsigned kKeycodeOffset = 8;
constexpr unsigned kLastPlainKeyNumber = 88;

}  // namespace

std::optional<uint16_t> scanOfKeycode(unsigned keycode) {
    if (keycode <= kKeycodeOffset)
        return std::nullopt;
    const unsigned number = keycode - kKeycodeOffset;
    for (const KeyNumberScan& row : kDifferent)
        if (row.keyNumber == number)
            return row.scan;
    if (number <= kLastPlainKeyNumber)
        return static_cast<uint16_t>(number);
    return std::nullopt;
}

std::optional<unsigned> keycodeOfScan(uint16_t scan) {
    for (const KeyNumberScan& row : kDifferent)
        if (row.scan == scan)
            return row.keyNumber + kKeycodeOffset;
    for (unsigned number = 1; number <= kLastPlainKeyNumber; ++number)
        if (scanOfKeycode(number + kKeycodeOffset) == scan)
            return number + kKeycodeOffset;
    return std::nullopt;
}

}  // namespace vizor::keys
