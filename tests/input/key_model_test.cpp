// Encodings, labels and the key table image of the key assignment model.

#include <gtest/gtest.h>

#include "input/assignment_label.h"
#include "input/key_function.h"
#include "input/key_table_image.h"
#include "input/key_tables.h"

using namespace vizor;
using namespace vizor::keys;

namespace {

// Builds a KeyRecord from a type and two parameters; other fields keep their defaults.
KeyRecord rec(uint8_t type, uint8_t p1, uint8_t p2) {
    KeyRecord r;
    r.type = type;
    r.param1 = p1;
    r.param2 = p2;
    return r;
}

// Pairs a current record with a factory record, by default type 0x10 with param1 0x01.
KeyAssignment assign(KeyRecord current, KeyRecord factory = rec(0x10, 0x01, 0)) { return {current, factory}; }

// Labels a record through the English lookup, as a mouse and with no macro names unless told
// otherwise.
std::string label(KeyRecord r, KeyDeviceKind kind = KeyDeviceKind::mouse, std::vector<std::string> macros = {}) {
    return assignmentLabel(r, kind, macros, englishLookup());
}

}  // namespace

TEST(KeyTables, RowsAndScanCodesAsPublished) {
    const auto table = keyboardKeyTable();
    // The keyboard table has 142 rows; the first kScanRows rows carry scan codes, and the later
    // loops check that each of them is found at its own row.
    ASSERT_EQ(table.size(), 142u);
    EXPECT_EQ(table[5].scan, 0x136) << "Right Shift carries the extended flag";
    EXPECT_EQ(table[86].scan, 0x145) << "Num Lock";
    EXPECT_EQ(table[75].scan, 0x045) << "Pause";
    EXPECT_EQ(table[4].param1, 0x10);
    EXPECT_EQ(table[10].param2, 0x06) << "C";
    EXPECT_EQ(table[113].vk, 0xBF);
    EXPECT_EQ(*findKeyRow(0x20, 0, 0x38), 59) << "VK 0xBF: the first row wins";
    EXPECT_EQ(table[141].type, 0xA0);
    // Bit 0x100 of a scan code separates extended keys: 0x11D is row 4 and 0x01D is row 0, while
    // 0x1FF finds nothing.
    EXPECT_EQ(findKeyRowByScan(0x11D), 4) << "Right Ctrl by its extended flag";
    EXPECT_EQ(findKeyRowByScan(0x01D), 0);
    EXPECT_FALSE(findKeyRowByScan(0x1FF));
    for (int i = 0; i < kScanRows; ++i)
        EXPECT_NE(table[static_cast<size_t>(i)].scan, kNoScan) << i;
    // No two scan rows share a code: capture must be unambiguous.
    for (int i = 0; i < kScanRows; ++i)
        EXPECT_EQ(findKeyRowByScan(table[static_cast<size_t>(i)].scan), i) << i;
}

TEST(KeyFunctions, EncodingsOfThePanel) {
    // Scrolling down stores the byte of -n, so 3 gives 0xFD; a count of 0 gives 0x80, which
    // decodes as 128 down. Scrolling up keeps n, so 3 gives 0x03.
    EXPECT_EQ(encodeVerticalScroll(true, 3, 0, 0)->param2, 0xFD);
    EXPECT_EQ(encodeVerticalScroll(true, 0, 0, 0)->param2, 0x80);
    EXPECT_EQ(encodeVerticalScroll(false, 3, 0, 0)->param2, 0x03);
    // Horizontal scroll sets bit 7 for the true direction, so 3 gives 0x83; param1 packs the two
    // nibbles, 2 and 5 becoming 0x25.
    EXPECT_EQ(encodeHorizontalScroll(true, 3, 0, 0)->param2, 0x83);
    EXPECT_EQ(encodeHorizontalScroll(false, 3, 2, 5)->param1, 0x25);
    EXPECT_FALSE(encodeHorizontalScroll(true, 128, 0, 0)) << "count past 7 bits is refused";
    EXPECT_FALSE(encodeVerticalScroll(false, 1, 16, 0)) << "a nibble past 15 is refused";
    int stored = 0;
    // Arguments 5 and 2 give param1 10, the same value returned through stored; 256 as the first
    // argument is refused.
    EXPECT_EQ(encodeRapidFire(5, 2, &stored)->param1, 10);
    EXPECT_EQ(stored, 10);
    EXPECT_FALSE(encodeRapidFire(256, 2));
    // Modifier 1 with key 0x06 gives a type 0x20 record, and modifier argument 4 gives param1
    // 0x08.
    const KeyRecord ctrlC = *encodeKeyboardKey(1, 0x06);
    EXPECT_EQ(ctrlC.type, 0x20);
    EXPECT_EQ(ctrlC.param1, 0x01);
    EXPECT_EQ(ctrlC.param2, 0x06);
    EXPECT_EQ(encodeKeyboardKey(4, 0)->param1, 0x08);
    EXPECT_EQ(encodeChoice(KeyFunction::shortcut, 4)->param1, 0x10) << "shortcuts use Right Ctrl";
    // Media choice 1 becomes 0xCD, and choice 18 gives no record.
    EXPECT_EQ(encodeChoice(KeyFunction::media, 1)->param1, 0xCD);
    EXPECT_FALSE(encodeChoice(KeyFunction::media, 18));
    EXPECT_EQ(encodeMacroRepeat(2, 7)->type, 0x71);
    EXPECT_FALSE(encodeMacro(0, 4));
}

TEST(KeyFunctions, DecodingForThePanel) {
    // count is checked only when it is non-zero.
    struct Case {
        const char* what;
        KeyRecord record;
        int function, item, count;
    };
    const Case cases[] = {
        {"down 3", rec(0x12, 0, 0xFD), 3, 1, 3},
        {"down 0 shows as 128 down", rec(0x12, 0, 0x80), 3, 1, 128},
        {"up 5", rec(0x12, 0, 0x05), 3, 0, 5},
        {"right 3", rec(0x11, 0, 0x83), 2, 1, 3},
        {"Right Ctrl + C is the copy shortcut", rec(0x20, 0x10, 0x06), 11, 4, 0},
        {"middle button", rec(0x10, 0x04, 0), 1, 1, 0},
        {"equal to default", rec(0x10, 0x01, 0), 0, -1, 0},
        {"recoil 2", rec(0x72, 2, 0), 10, 2, 0},
        {"unknown type", rec(0x99, 0, 0), -1, -1, 0},
    };
    for (const Case& c : cases) {
        // Every case is decoded for a mouse with 3 macros; a record equal to the factory record
        // decodes as function 0 with no item.
        const KeyFunctionView v = decodeAssignment(assign(c.record), 3, KeyDeviceKind::mouse);
        EXPECT_EQ(v.function, c.function) << c.what;
        EXPECT_EQ(v.item, c.item) << c.what;
        if (c.count) {
            EXPECT_EQ(v.count, c.count) << c.what;
        }
    }
    // Modifier byte 0x03 has two bits set, so no single option is selected, yet key row 10 is
    // still found.
    const KeyFunctionView two = decodeAssignment(assign(rec(0x20, 0x03, 0x06)), 0, KeyDeviceKind::mouse);
    EXPECT_EQ(two.modifierOption, -1) << "two modifiers select no option";
    EXPECT_EQ(two.keyRow, 10);
    EXPECT_EQ(decodeAssignment(assign(rec(0x20, 0x20, 0x04)), 0, KeyDeviceKind::mouse).modifierOption, 2)
        << "Right Shift shares the Shift option";
    EXPECT_EQ(decodeAssignment(assign(rec(0x70, 3, 1)), 3, KeyDeviceKind::mouse).item, -1)
        << "macro number equal to the count names no macro";
    EXPECT_EQ(decodeAssignment(assign(rec(0x71, 2, 9)), 3, KeyDeviceKind::mouse).loopItem, 4);
    // Type 0x72 decodes as item 2 on a mouse, but on a keyboard it gives function -1.
    EXPECT_EQ(decodeAssignment(assign(rec(0x72, 0, 0)), 0, KeyDeviceKind::keyboard).function, -1);
}

// Labels depend on the device kind: the 0x10 shortcut, type 0x15 and type 0xD0 records read
// differently on a mouse and a keyboard.
TEST(KeyLabels, ByType) {
    EXPECT_EQ(label(rec(0x20, 0x01, 0x06)), "Left Ctrl+C");
    EXPECT_EQ(label(rec(0x20, 0x10, 0x06)), "Copy") << "Right Ctrl + C names the shortcut";
    EXPECT_EQ(label(rec(0x20, 0x10, 0x06), KeyDeviceKind::keyboard), "Copy");
    EXPECT_EQ(label(rec(0x20, 0x10, 0x05), KeyDeviceKind::keyboard), "B") << "keyboard drops Right Ctrl";
    EXPECT_EQ(label(rec(0x20, 0x10, 0x05)), "Right Ctrl+B");
    EXPECT_EQ(label(rec(0x20, 0x02, 0)), "Left Shift");
    EXPECT_EQ(label(rec(0x00, 0, 0)), "Disabled");
    EXPECT_EQ(label(rec(0x10, 0x04, 0)), "Middle button");
    EXPECT_EQ(label(rec(0x12, 0, 0xFD)), "Scroll down");
    EXPECT_EQ(label(rec(0x11, 0, 0x03)), "Scroll left");
    EXPECT_EQ(label(rec(0x13, 3, 0)), "DPI cycle");
    EXPECT_EQ(label(rec(0x15, 3, 0)), "Polling rate cycle");
    EXPECT_EQ(label(rec(0x15, 3, 0), KeyDeviceKind::keyboard), "");
    EXPECT_EQ(label(rec(0x16, 0x90, 1)), "DPI shift");
    EXPECT_EQ(label(rec(0xA0, 0x1B, 0)), "GM") << "falls back to the key table";
    EXPECT_EQ(label(rec(0xD0, 0xA2, 2)), kUnknownTypeLabel);
    EXPECT_EQ(label(rec(0xD0, 0xA2, 2), KeyDeviceKind::keyboard), "M2");
    EXPECT_EQ(label(rec(0x22, 0, 8)), "Select all");
    EXPECT_EQ(label(rec(0x30, 0xE9, 0x00)), "Volume up");
    EXPECT_EQ(label(rec(0x40, 0x02, 0)), "Sleep");
    // param1 picks from the macro names, so 1 gives b; a type 0x71 record with param1 2 and two
    // names gives empty text.
    EXPECT_EQ(label(rec(0x70, 1, 0), KeyDeviceKind::mouse, {"a", "b"}), "b");
    EXPECT_EQ(label(rec(0x71, 2, 0), KeyDeviceKind::mouse, {"a", "b"}), "");
    // Type 0x72 shows param1 plus one, so 3 reads Gun 4.
    EXPECT_EQ(label(rec(0x72, 3, 0)), "Gun 4");
    EXPECT_EQ(label(rec(0x50, 1, 1)), "");
    EXPECT_EQ(label(rec(0x99, 1, 1)), kUnknownTypeLabel);
    EXPECT_EQ(assignmentLabel(rec(0x10, 1, 0), KeyDeviceKind::mouse, {}, [](std::string_view id) {
                  return "[" + std::string(id) + "]";
              }),
              "[mouse_key_left]")
        << "text ids go through the caller's language";
}

TEST(KeyTableImage, MacrosCompactedInOrderOfFirstUse) {
    // map gives each key's device slot; buildKeyTable is called with a macro count of 5 and S of
    // 4, so the image has 4 slots of 3 bytes (type, param1, param2) at offset 3 × slot.
    const std::vector<int> map{2, 0, 1, kNoKeySlot, 5};
    std::vector<KeyAssignment> keys{
        assign(rec(0x70, 4, 1)),                    // slot 2 -> compact 0
        assign(rec(0x71, 1, 9)),                    // slot 0 -> compact 1
        assign(rec(0x70, 4, 0)),                    // slot 1 -> compact 0 again
        assign(rec(0x70, 2, 0)),                    // no slot: not used
        assign(rec(0x70, 7, 0), rec(0x13, 1, 0)),   // slot 5 >= S (4): skipped
    };
    const std::vector<uint8_t> base(12, 0xEE);
    const KeyTableImage image = buildKeyTable(keys, map, 5, 4, base);
    ASSERT_EQ(image.bytes.size(), 12u);
    EXPECT_EQ(image.usedMacros, (std::vector<int>{4, 1}));
    // Key 0 sits in slot 2, so its record starts at byte 6, with macro 4 renumbered to compact 0.
    EXPECT_EQ(image.bytes[6], 0x70);
    EXPECT_EQ(image.bytes[7], 0);
    EXPECT_EQ(image.bytes[0], 0x71);
    EXPECT_EQ(image.bytes[1], 1);
    EXPECT_EQ(image.bytes[2], 9);
    EXPECT_EQ(image.bytes[9], 0xEE) << "slots without a key keep the device's bytes";
    EXPECT_EQ(collectUsedMacros(keys, map, 5, 4), image.usedMacros);

    keys[0].current = rec(0x70, 5, 0);  // at the macro count: falls back to the default
    const KeyTableImage fallback = buildKeyTable(keys, map, 5, 4, base);
    // The fallback writes key 0's factory record, 0x10 then 0x01, into its slot.
    EXPECT_EQ(fallback.bytes[6], 0x10);
    EXPECT_EQ(fallback.bytes[7], 0x01);
}

TEST(KeyTableImage, ReadingBackMapsCompactNumbersThroughTheProfile) {
    const std::vector<int> map{0, 1, 2};
    // Round trip: building an image from these assignments and merging it back must return them
    // unchanged.
    std::vector<KeyAssignment> profile{assign(rec(0x70, 3, 0)), assign(rec(0x70, 1, 2)), assign(rec(0x10, 2, 0))};
    const KeyTableImage image = buildKeyTable(profile, map, 4, 3, {});
    const auto merged = mergeDeviceKeys(profile, image.bytes, map, 3, 4);
    EXPECT_EQ(merged, profile) << "the device's compact numbers name the profile's macros";

    std::vector<uint8_t> device = image.bytes;
    device[6] = 0x70;  // the mouse put macro slot 5 on key 2: the profile knows no such slot
    device[7] = 5;
    device[3] = 0x13;  // and DPI up on key 1
    device[4] = 0x01;
    device[5] = 0;
    // Key 2 keeps its profile record because compact number 5 matches none of the profile's
    // macros, while key 1 takes the device's DPI record.
    const auto other = mergeDeviceKeys(profile, device, map, 3, 4);
    EXPECT_EQ(other[2].current, profile[2].current);
    EXPECT_EQ(other[1].current.type, 0x13);
    // A 3-byte table with S of 1 covers only slot 0, so key 1 in slot 1 keeps its profile record.
    const auto shortTable = mergeDeviceKeys(profile, std::vector<uint8_t>(3, 0x14), map, 1, 4);
    EXPECT_EQ(shortTable[1].current, profile[1].current) << "slots at or beyond S are not read";
}

TEST(KeyTableImage, RenumberingForADeletedMacro) {
    // Deleting macro 2 returns key 0, which used it, to its factory type 0x13; the higher number 3
    // shifts down to 2, and 1 stays. A macro number no key uses gives false.
    std::vector<KeyAssignment> keys{assign(rec(0x70, 2, 0), rec(0x13, 1, 0)), assign(rec(0x71, 3, 4)),
                                    assign(rec(0x70, 1, 0)), assign(rec(0x10, 2, 0))};
    EXPECT_TRUE(usesMacro(keys, 2));
    EXPECT_TRUE(renumberForDeletedMacro(keys, 2));
    EXPECT_EQ(keys[0].current.type, 0x13);
    EXPECT_EQ(keys[1].current.param1, 2);
    EXPECT_EQ(keys[2].current.param1, 1);
    EXPECT_FALSE(renumberForDeletedMacro(keys, 5));
}
