// The keyboard's 34-byte record: light bytes, settings bytes and host frames.

#include <gtest/gtest.h>

#include "devices/keyboard_config_record.h"

using namespace vizor;
namespace kr = vizor::keyboard_record;

namespace {

EffectCatalogue catalogue(std::vector<int> codes) {
    // The catalogue has empty names, enables every entry, and uses the given codes, so the index
    // of a code in codes is its effect item.
    EffectCatalogue c;
    c.setEntries(std::vector<std::string>(codes.size()), std::vector<bool>(codes.size(), true), codes);
    return c;
}

}  // namespace

TEST(KeyboardConfigRecord, EncodesLightAndSettingsOverTheLastRecord) {
    struct Case {
        const char* name;
        std::vector<int> codes;
        uint8_t selectItem;
        uint8_t effectByte;
    };
    // selectItem 3 picks code 7. Codes 29 and 30 are sent as 0xFE. An index past the list sends
    // the list's first code, which is 5 here.
    const Case cases[] = {
        {"plain code", {0, 1, 2, 7}, 3, 7},
        {"audio code", {0, 29, 30}, 1, 0xFE},
        {"external colour code", {0, 29, 30}, 2, 0xFE},
        {"past the list sends code 0", {5, 6}, 9, 5},
    };
    KeyboardConfigRecord last{};
    // Filling the last record with 0xAA makes any byte the encoder leaves untouched read as 0xAA.
    last.fill(0xAA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightInfo light;
        light.selectItem = c.selectItem;
        light.light = 3;
        light.speed = 4;
        light.fx = 1;
        light.multiColor = 1;
        light.red = 1, light.green = 2, light.blue = 3;
        light.zzccLedMode = 2;
        light.customGroup = 5;
        const KeyboardSystemStages settings{5, 1, 1, 2, 1, 0};
        const KeyboardConfigRecord r = encodeKeyboardRecord(last, light, settings, catalogue(c.codes));
        EXPECT_EQ(r[0], 0);
        EXPECT_EQ(r[kr::kEffect], c.effectByte);
        EXPECT_EQ(r[kr::kBrightness], 3);
        // Speed 4 gives byte 0. Together with the decode test, the expectations fit byte = 4 -
        // speed.
        EXPECT_EQ(r[kr::kSpeed], 0);
        EXPECT_EQ(r[kr::kDirection], 1);
        EXPECT_EQ(r[kr::kBlue], 3);
        EXPECT_EQ(r[kr::kZero16], 0);
        EXPECT_EQ(r[kr::kZzccMode], 2);
        EXPECT_EQ(r[kr::kCustomGroup], 5);
        EXPECT_EQ(r[kr::kWFlag], 1);
        EXPECT_EQ(r[kr::kKey6Flag], 1);
        EXPECT_EQ(r[kr::kWinFlag], 0);
        EXPECT_EQ(r[kr::kPollingRate], 2);
        EXPECT_EQ(r[9], 0xAA);  // the keyboard's own bytes stay as read
        EXPECT_EQ(r[33], 0xAA);
    }
}

TEST(KeyboardConfigRecord, DecodesCodesSpeedAndFlags) {
    struct Case {
        uint8_t effectByte;
        uint8_t speedByte;
        uint8_t expectedIndex;
        uint8_t expectedSpeed;
    };
    const EffectCatalogue codes = catalogue({0, 1, 2, 7});
    // Decoding works like this: code 7 is at index 3; 9 is not in the catalogue and stays 9; 0xFE
    // keeps the current item 11; 2 is at index 2. Speed bytes 1, 0 and 4 give 3, 4 and 0, and the
    // out-of-range 9 gives 0.
    for (const Case& c : {Case{7, 1, 3, 3}, Case{9, 0, 9, 4}, Case{0xFE, 4, 11, 0}, Case{2, 9, 2, 0}}) {
        SCOPED_TRACE(c.effectByte);
        KeyboardConfigRecord r{};
        r[kr::kEffect] = c.effectByte;
        r[kr::kSpeed] = c.speedByte;
        r[kr::kZzccMode] = 3;
        r[kr::kCustomGroup] = 4;
        r[kr::kWFlag] = 1;
        r[kr::kWinFlag] = 1;
        r[kr::kPollingRate] = 1;
        LightInfo current;
        current.selectItem = 11;
        const LightInfo info = decodeKeyboardLight(r, current, codes);
        EXPECT_EQ(info.selectItem, c.expectedIndex);
        EXPECT_EQ(info.speed, c.expectedSpeed);
        EXPECT_EQ(info.zzccLedMode, 3);
        EXPECT_EQ(info.customGroup, 4);
        const KeyboardSystemStages settings = decodeKeyboardSettings(r, KeyboardSystemStages{5, 2, 0, 3, 0, 0});
        // Repeat, delay and polling rate keep the profile's values.
        EXPECT_EQ(settings, (KeyboardSystemStages{5, 2, 0, 3, 1, 1}));
    }
}
