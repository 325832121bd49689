// Finding the keyboard's UI keys in the layout it reports.

#include <gtest/gtest.h>

#include "input/keyboard_ui_keys.h"

using namespace vizor::keys;

namespace {

// Checks the factory code table for the 170 UI keys, and how identifyKeyboardKeys matches those
// codes against a reported layout image and a light table. The helper put writes a code big-endian
// into three bytes at 3 × position, so position 7 fills bytes 21-23 and 0x200004 becomes 20 00 04.
// Each test builds a zeroed layout, places codes in it, and calls identifyKeyboardKeys with a
// search limit K. It then reads back the slot and light of each UI key, and uiKeyOfSlot maps a
// slot back to its key.
void put(std::vector<uint8_t>& layout, int position, uint32_t code) {
    layout[static_cast<size_t>(3 * position)] = static_cast<uint8_t>(code >> 16);
    layout[static_cast<size_t>(3 * position + 1)] = static_cast<uint8_t>(code >> 8);
    layout[static_cast<size_t>(3 * position + 2)] = static_cast<uint8_t>(code);
}

}  // namespace

TEST(KeyboardUiKeys, FactoryCodesOfTheTable) {
    const auto codes = keyboardFactoryCodes();
    ASSERT_EQ(codes.size(), 170u);
    struct Case {
        int key;
        uint32_t code;
    };
    // Keys 18, 104 and 169 all share 0x200000, so one code can stand for several UI keys.
    for (const Case& c : {Case{0, 0x200029}, Case{16, 0xA01B00}, Case{17, 0xA02400}, Case{18, 0x200000},
                          Case{64, 0x200004}, Case{84, 0x200200}, Case{104, 0x200000}, Case{110, 0xA00100},
                          Case{120, 0xD0A201}, Case{124, 0xD0A205}, Case{125, 0x208000}, Case{169, 0x200000}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(codes[static_cast<size_t>(c.key)], c.code);
    }
}

TEST(KeyboardUiKeys, IdentificationTakesTheFirstMatchingPositionBelowK) {
    std::vector<uint8_t> layout(512, 0);
    std::vector<uint8_t> lights(170, 0);
    // Each position's light byte is its position plus one, so slot 7 expects light 8 and slot 3
    // expects light 4.
    for (int k = 0; k < 170; ++k)
        lights[static_cast<size_t>(k)] = static_cast<uint8_t>(k + 1);
    put(layout, 7, 0x200004);    // A
    put(layout, 9, 0x200004);    // A again: the first one counts
    put(layout, 3, 0x200000);    // "no key": UI keys 18-20 and 104 land here
    put(layout, 20, 0x200005);   // B, but its light byte names no LED
    lights[20] = 170;
    put(layout, 150, 0x20001D);  // Z, beyond K = 100
    const KeyboardKeyMaps maps = identifyKeyboardKeys(layout, lights, 100);
    struct Case {
        int key, slot, light;
    };
    // Keys 85 and 0 find no matching position below K = 100, so both slot and light stay
    // kNoPosition.
    for (const Case& c : {Case{64, 7, 8}, Case{18, 3, 4}, Case{104, 3, 4}, Case{89, 20, kNoPosition},
                          Case{85, kNoPosition, kNoPosition}, Case{0, kNoPosition, kNoPosition}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(maps.slot[static_cast<size_t>(c.key)], c.slot);
        EXPECT_EQ(maps.light[static_cast<size_t>(c.key)], c.light);
    }
    EXPECT_EQ(uiKeyOfSlot(maps.slot, 7), 64);
    // Slot 150 lies past K, so no key owns it; slot 255 likewise gives -1.
    EXPECT_EQ(uiKeyOfSlot(maps.slot, 150), -1);
    EXPECT_EQ(uiKeyOfSlot(maps.slot, 255), -1);
}

TEST(KeyboardUiKeys, ShortImagesAreNotReadPastTheirEnd) {
    std::vector<uint8_t> layout(9, 0);
    put(layout, 2, 0x200004);
    const std::vector<uint8_t> lights{1};
    // The 9-byte layout holds exactly three positions and the light table holds one byte, so K =
    // 170 goes past both sizes.
    const KeyboardKeyMaps maps = identifyKeyboardKeys(layout, lights, 170);
    EXPECT_EQ(maps.slot[64], 2);
    EXPECT_EQ(maps.light[64], kNoPosition);  // no light byte for position 2
}
