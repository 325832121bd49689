// X11/Wayland keycodes to the key table's set-1 scan codes, and back.
#include <gtest/gtest.h>

#include "input/key_tables.h"
#include "input/keycode_scan.h"

namespace vizor::keys {
namespace {

// Checks scanOfKeycode against known keycode and scan pairs. Extended keys carry 0x100 in the scan
// value, and keycodes with no table row give std::nullopt. A second test walks every row of
// keyboardKeyTable and requires keycodeOfScan to find a keycode whose forward mapping returns the
// same scan, so the two directions agree on each row.
struct KeycodeCase {
    unsigned keycode;
    std::optional<uint16_t> scan;
    const char* what;
};

TEST(KeycodeScan, KeycodesMapToTheTableScanCodes) {
    const KeycodeCase cases[] = {
        {38, 0x01E, "A"},
        {50, 0x02A, "Left Shift"},
        {62, 0x136, "Right Shift carries the extended bit as the table has it"},
        {37, 0x01D, "Left Ctrl"},
        {105, 0x11D, "Right Ctrl: extended"},
        {77, 0x145, "Num Lock: extended"},
        {127, 0x045, "Pause: plain 0x45"},
        {107, 0x137, "Print Screen"},
        {133, 0x15B, "Left Win"},
        {104, 0x11C, "keypad Enter"},
        {36, 0x01C, "Enter"},
        {23, 0x00F, "Tab"},
        {9, 0x001, "Esc"},
        {96, 0x058, "F12"},
        {0, std::nullopt, "no key"},
        {8, std::nullopt, "below the first key"},
        {255, std::nullopt, "no table row"},
    };
    // The message names the key, so a failure shows which pair broke.
    for (const KeycodeCase& c : cases)
        EXPECT_EQ(scanOfKeycode(c.keycode), c.scan) << c.what;
}

TEST(KeycodeScan, EveryScanRowHasAKeycodeThatLeadsBackToIt) {
    const auto table = keyboardKeyTable();
    for (int row = 0; row < kScanRows; ++row) {
        const uint16_t scan = table[static_cast<size_t>(row)].scan;
        // ASSERT stops the row before the next line dereferences an empty optional.
        const auto keycode = keycodeOfScan(scan);
        ASSERT_TRUE(keycode.has_value()) << table[static_cast<size_t>(row)].english;
        // Several keycodes may share a scan, so only the round trip back to the scan is checked,
        // not which keycode came out.
        EXPECT_EQ(scanOfKeycode(*keycode), scan) << table[static_cast<size_t>(row)].english;
    }
}

}  // namespace
}  // namespace vizor::keys
