/*
 * Tests the mouse's DPI input rules, the encoding and decoding of the mouse configuration record,
 * and the key-slot map built from a layout buffer. Encoding always starts from the last record
 * read, so bytes the working state does not cover are copied through unchanged. Decoding fills a
 * MouseWorkingState and returns the record to keep as the base for the next encode. Most checks
 * compare single bytes against a sample whose bytes differ from one another, so a byte copied from
 * the wrong place shows up.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "devices/key_slot_map.h"
#include "devices/mouse_config_record.h"
#include "devices/mouse_dpi_rules.h"

using namespace vizor;
namespace rec = vizor::mouse_record;

namespace {

// A record as a mouse might hold it: every byte distinct, sleep time non-zero.
MouseConfigRecord sampleRecord() {
    MouseConfigRecord r{};
    // Byte i starts at 100 + i and wraps past 255.
    std::iota(r.begin(), r.end(), uint8_t{100});
    r[rec::kSpeed] = 1;
    return r;
}

// Index i of the effect catalogue is kCodes[i].
const std::vector<int> kCodes{0x00, 0x05, 0x07, 0x09};

MouseWorkingState decoded(const MouseConfigRecord& r) {
    MouseWorkingState s;
    decodeMouseRecord(r, 0, kCodes, s);
    return s;
}

}  // namespace

TEST(MouseDpiRules, SliderRoundsUpTypedClampsOnly) {
    struct Case {
        const char* what;
        int input;
        bool typed;
        int stored;
        int shown;
    };
    // The slider rounds up to a multiple of 50, so 1201 becomes 1250. Typed values are only
    // clamped to 100..26000, so typed 1201 is stored as 1201 but shown as 1250.
    const Case cases[] = {
        {"slider 1201", 1201, false, 1250, 1250},
        {"slider on a multiple", 1250, false, 1250, 1250},
        {"typed 1201", 1201, true, 1201, 1250},
        {"typed 50", 50, true, 100, 100},
        {"typed 30000", 30000, true, 26000, 26000},
        {"typed 0", 0, true, 100, 100},
        {"slider above range", 30000, false, 26000, 26000},
        {"slider 25999", 25999, false, 26000, 26000},
    };
    for (const Case& c : cases) {
        const int stored = c.typed ? dpiFromTyped(c.input) : dpiFromSlider(c.input);
        EXPECT_EQ(stored, c.stored) << c.what;
        EXPECT_EQ(displayedDpi(stored), c.shown) << c.what;
    }
}

TEST(MouseDpiRules, EditTextParsing) {
    // Empty text reads as 0, surrounding spaces are skipped, and an overflow saturates at
    // 1'000'000'000. Any other character, a minus sign included, gives nullopt.
    EXPECT_EQ(parseDpiText(""), 0);
    EXPECT_EQ(parseDpiText(" 1201 "), 1201);
    EXPECT_EQ(parseDpiText("99999999999999999999"), 1'000'000'000LL);
    EXPECT_EQ(parseDpiText("12a"), std::nullopt);
    EXPECT_EQ(parseDpiText("-5"), std::nullopt);
}

TEST(MouseDpiRules, AtLeastOneStageStaysEnabled) {
    std::vector<MouseDpiStage> stages(6);
    for (auto& s : stages)
        s.enabled = 0;
    stages[3].enabled = 1;
    // The arguments are the stages, the active stage and the stage to edit. Editing is refused for
    // the active stage or for the only enabled one.
    EXPECT_FALSE(stageEnableEditable(stages, 0, 3)) << "the only enabled stage";
    EXPECT_TRUE(stageEnableEditable(stages, 0, 4));
    EXPECT_FALSE(stageEnableEditable(stages, 4, 4)) << "the active stage";
    stages[4].enabled = 1;
    EXPECT_TRUE(stageEnableEditable(stages, 0, 3));
}

TEST(MouseConfigRecord, EncodeTable) {
    const MouseConfigRecord last = sampleRecord();
    struct Case {
        const char* what;
        MouseSetting setting;
        int index;
        size_t byte;
        std::vector<uint8_t> expected;  // bytes from `byte` on
    };
    // Dormancy is written as little-endian seconds: 600 = 0x0258 gives 58 02, and 1200 = 0x04B0
    // gives B0 04. Indices 0 and 9, and key delay 6, keep the last record's bytes.
    const Case cases[] = {
        {"dormancy 0 keeps 88-89", MouseSetting::dormancy, 0, rec::kDormancy, {last[88], last[89]}},
        {"dormancy 4 writes 600 s", MouseSetting::dormancy, 4, rec::kDormancy, {0x58, 0x02}},
        {"dormancy 6 writes 1200 s", MouseSetting::dormancy, 6, rec::kDormancy, {0xB0, 0x04}},
        {"dormancy 9 keeps 88-89", MouseSetting::dormancy, 9, rec::kDormancy, {last[88], last[89]}},
        {"key delay 2 writes 3", MouseSetting::keyDelay, 2, rec::kKeyDelay, {3}},
        {"key delay 5 writes 9", MouseSetting::keyDelay, 5, rec::kKeyDelay, {9}},
        {"key delay 6 keeps 90", MouseSetting::keyDelay, 6, rec::kKeyDelay, {last[90]}},
        {"polling rate", MouseSetting::pollingRate, 3, rec::kPollingRate, {3}},
        {"lift-off height", MouseSetting::liftOffHeight, 2, rec::kLiftOffHeight, {2}},
        {"motion sync", MouseSetting::motionSync, 1, rec::kMotionSync, {1}},
        {"linear correction", MouseSetting::linearCalibration, 1, rec::kLinearCalibration, {1}},
        {"ripple control", MouseSetting::rippleControl, 1, rec::kRippleControl, {1}},
    };
    for (const Case& c : cases) {
        MouseWorkingState s = decoded(last);
        s.settings.set(c.setting, static_cast<uint16_t>(c.index));
        const MouseConfigRecord out = encodeMouseRecord(last, s, kCodes);
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(out[c.byte + k], c.expected[k]) << c.what << " byte " << c.byte + k;
    }
}

TEST(MouseConfigRecord, PointerAndScrollSettingsAreNotInTheRecord) {
    const MouseConfigRecord last = sampleRecord();
    MouseWorkingState s = decoded(last);
    const MouseConfigRecord before = encodeMouseRecord(last, s, kCodes);
    for (MouseSetting m : {MouseSetting::pointerSpeed, MouseSetting::wheelLines, MouseSetting::scrollPage,
                           MouseSetting::pointerPrecision, MouseSetting::doubleClickTime,
                           MouseSetting::antiShake, MouseSetting::sensorLift})
        s.settings.set(m, 7);
    // These settings have no bytes in the record, so setting them to 7 leaves the encoding as it
    // was.
    EXPECT_EQ(encodeMouseRecord(last, s, kCodes), before);
}

TEST(MouseConfigRecord, KeptBytesAndFixedFields) {
    const MouseConfigRecord last = sampleRecord();
    MouseWorkingState s = decoded(last);
    s.light.effectIndex = 2;
    s.light.speed = 1;
    s.light.direction = 1;
    // The last argument is written as the profile slot. Effect index 2 gives kCodes[2] = 0x07, and
    // speed 1 gives 3.
    const MouseConfigRecord out = encodeMouseRecord(last, s, kCodes, 0);
    EXPECT_EQ(out[rec::kProfileSlot], 0);
    EXPECT_EQ(out[rec::kEffect], 0x07);
    EXPECT_EQ(out[rec::kSpeed], 3);
    EXPECT_EQ(out[rec::kDirection], 1);
    EXPECT_EQ(out[rec::kReservedZero], 0);
    for (size_t b : {size_t{10}, size_t{91}})
        EXPECT_EQ(out[b], last[b]) << b;
    for (size_t b = 68; b <= 85; ++b)
        EXPECT_EQ(out[b], last[b]) << b;

    s.light.effectIndex = 12;  // a user mode: the firmware gets the first code
    EXPECT_EQ(encodeMouseRecord(last, s, kCodes)[rec::kEffect], 0x00);
    s.light.effectIndex = 5;  // beyond this catalogue
    EXPECT_EQ(encodeMouseRecord(last, s, kCodes)[rec::kEffect], 0x00);
}

TEST(MouseConfigRecord, FewerStagesKeepTheMissingBytes) {
    const MouseConfigRecord last = sampleRecord();
    MouseWorkingState s = decoded(last);
    // Each stage takes 9 bytes from kStages, with dpiX little-endian at offset 2: 1250 = 0x04E2.
    // With two stages, the bytes of stages 2 to 5 are copied from last.
    s.stages.resize(2);
    s.stages[1].dpiX = 1250;
    const MouseConfigRecord out = encodeMouseRecord(last, s, kCodes);
    EXPECT_EQ(out[rec::kStages + 9 + 2], 0xE2);
    EXPECT_EQ(out[rec::kStages + 9 + 3], 0x04);
    for (size_t b = rec::kStages + 18; b < rec::kStages + 54; ++b)
        EXPECT_EQ(out[b], last[b]) << b;
}

TEST(MouseConfigRecord, NeverSentWithBothSleepBytesZero) {
    MouseConfigRecord r = sampleRecord();
    // Sending is refused only when both sleep bytes are 0.
    EXPECT_TRUE(mouseRecordMaySend(r));
    r[rec::kSleepTimeLow] = 0;
    EXPECT_TRUE(mouseRecordMaySend(r));
    r[rec::kSleepTimeHigh] = 0;
    EXPECT_FALSE(mouseRecordMaySend(r));
}

TEST(MouseConfigRecord, DecodeTable) {
    struct Case {
        const char* what;
        size_t byte;
        uint8_t value;
        MouseSetting setting;
        int before;
        int expected;
    };
    // Dormancy byte 0 reads as index 1 and 0x58 as index 4, and an unknown value keeps the index.
    // Key delay byte 3 reads as index 2 and 4 as index 0.
    const Case cases[] = {
        {"byte 88 = 0 reads as 180 s", rec::kDormancy, 0x00, MouseSetting::dormancy, 5, 1},
        {"byte 88 = 0x58 reads as index 4", rec::kDormancy, 0x58, MouseSetting::dormancy, 0, 4},
        {"unknown byte 88 keeps the index", rec::kDormancy, 0x11, MouseSetting::dormancy, 3, 3},
        {"byte 90 = 3 reads as index 2", rec::kKeyDelay, 3, MouseSetting::keyDelay, 0, 2},
        {"byte 90 = 4 reads as index 0", rec::kKeyDelay, 4, MouseSetting::keyDelay, 5, 0},
        {"polling rate", rec::kPollingRate, 4, MouseSetting::pollingRate, 0, 4},
    };
    for (const Case& c : cases) {
        MouseConfigRecord r = sampleRecord();
        r[c.byte] = c.value;
        MouseWorkingState s;
        s.settings.set(c.setting, static_cast<uint16_t>(c.before));
        decodeMouseRecord(r, 0, kCodes, s);
        EXPECT_EQ(s.settings.get(c.setting), c.expected) << c.what;
    }
}

TEST(MouseConfigRecord, DecodeKeepsSlotEffectIndexAndStages) {
    MouseConfigRecord r = sampleRecord();
    r[rec::kEffect] = 0x09;
    r[rec::kSpeed] = 4;
    r[rec::kActiveStage] = 2;
    MouseWorkingState s;
    s.light.direction = 1;
    // The returned record carries slot 3 and the effect index in place of the code; 0x09 is
    // kCodes[3]. Its reserved byte is cleared.
    const MouseConfigRecord kept = decodeMouseRecord(r, 3, kCodes, s);
    EXPECT_EQ(kept[rec::kProfileSlot], 3);
    EXPECT_EQ(kept[rec::kEffect], 3);
    EXPECT_EQ(kept[rec::kReservedZero], 0);
    EXPECT_EQ(s.deviceProfileSlot, 3);
    EXPECT_EQ(s.light.effectIndex, 3);
    EXPECT_EQ(s.light.speed, 0);
    EXPECT_EQ(s.light.direction, 1) << "the direction is not read";
    EXPECT_EQ(s.activeStage, 2);
    ASSERT_EQ(s.stages.size(), 6u);
    // Stage 2's dpiX is read little-endian from its 9-byte block.
    EXPECT_EQ(s.stages[2].dpiX, r[rec::kStages + 18 + 2] | (r[rec::kStages + 18 + 3] << 8));

    r[rec::kEffect] = 0x42;  // not in the catalogue: stays as it is
    decodeMouseRecord(r, 0, kCodes, s);
    EXPECT_EQ(s.light.effectIndex, 0x42);
}

TEST(MouseConfigRecord, DecodeEncodeRoundTrip) {
    MouseConfigRecord r = sampleRecord();
    r[rec::kDirection] = 0;  // not read back: the working direction (0) is written
    r[rec::kKeyDelay] = 5;   // a known code
    MouseWorkingState s;
    // With an empty catalogue, the encoded record equals the original except for the profile slot
    // and the reserved byte.
    const MouseConfigRecord kept = decodeMouseRecord(r, 0, {}, s);
    MouseConfigRecord expected = r;
    expected[rec::kProfileSlot] = 0;
    expected[rec::kReservedZero] = 0;
    // The sample's dormancy bytes are no option value: kept as they were.
    EXPECT_EQ(encodeMouseRecord(kept, s, {}), expected);
}

TEST(KeySlotMap, FindsFirstMatchingSlotAndMarksMissing) {
    std::vector<uint8_t> layout(512, 0);
    // Slot s takes layout bytes 3s to 3s + 2. The map is indexed by button and holds the first
    // slot that matches.
    auto put = [&](int slot, uint8_t a, uint8_t b, uint8_t c) {
        layout[3 * slot] = a;
        layout[3 * slot + 1] = b;
        layout[3 * slot + 2] = c;
    };
    put(0, 0x10, 0x02, 0x00);  // button 1
    put(1, 0x10, 0x01, 0x00);  // button 0
    put(2, 0x10, 0x01, 0x00);  // button 0 again: the first wins
    put(4, 0x14, 0x78, 0x02);  // button 10
    put(9, 0x16, 0x90, 0x01);  // button 9, but beyond K
    // Only the first 8 slots are searched. The map has 11 entries, one per button 0 to 10.
    const std::vector<int> map = buildKeySlotMap(layout, 8);
    ASSERT_EQ(map.size(), 11u);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[10], 4);
    EXPECT_EQ(map[9], kNoKeySlot);
    EXPECT_EQ(map[2], kNoKeySlot);
    // A 6-byte span holds only slots 0 and 1, so button 10 in slot 4 is not found.
    EXPECT_EQ(buildKeySlotMap(std::span<const uint8_t>(layout.data(), 6), 8)[10], kNoKeySlot);
}
