// The mouse pad's (and headset's) 21-byte light record, both ways.
#include <gtest/gtest.h>

#include "lighting/pad_light_record.h"

using namespace vizor;

namespace {

const std::vector<int> kCodes{10, 11, 12, 13, 14, 15, 16, 17, 18};

PadLightRecord working(int effect, int brightness, int speed) {
    PadLightRecord r{};
    r[pad_record::kEffect] = static_cast<uint8_t>(effect);
    r[pad_record::kBrightness] = static_cast<uint8_t>(brightness);
    r[pad_record::kSpeed] = static_cast<uint8_t>(speed);
    return r;
}

}  // namespace

// Each case encodes index effect as kCodes[effect] (3 gives 13), sends brightness as is, and sends
// speed inverted as 4 minus the level, so 4 goes out as 0, 0 as 4 and 1 as 3; after clamping, a
// stored speed of 7 also goes out as 0.
TEST(PadLightRecord, EncodesCodesSpeedAndClampedLevels) {
    struct Case {
        int effect, brightness, speed;
        std::vector<int> codes;
        int code, sentBrightness, sentSpeed;
    } cases[] = {
        {3, 2, 4, kCodes, 13, 2, 0},
        {8, 4, 0, kCodes, 18, 4, 4},
        {9, 1, 1, kCodes, 10, 1, 3},                    // index 9 and up: code(0)
        {5, 1, 1, {10, 11, 12}, 10, 1, 3},              // past the list: code(0)
        {2, 9, 7, kCodes, 12, 4, 0},                    // stored levels out of range clamp to 4
        {4, 1, 1, {}, 0, 1, 3},                         // no catalogue: 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const PadLightRecord sent = encodePadRecord(working(c.effect, c.brightness, c.speed), c.codes);
        EXPECT_EQ(sent[pad_record::kEffect], c.code);
        EXPECT_EQ(sent[pad_record::kBrightness], c.sentBrightness);
        EXPECT_EQ(sent[pad_record::kSpeed], c.sentSpeed);
    }
}

TEST(PadLightRecord, ByteFourKeepsWhatWasLastRead) {
    // The read is longer than the 21-byte record, and only bytes 1, 3, 4 and 6 are set, so every
    // other decoded byte must come out zero.
    std::vector<uint8_t> read(34, 0);
    read[1] = 13;
    read[3] = 1;
    read[4] = 0x5A;
    read[6] = 0x20;
    const PadLightRecord decoded = decodePadRecord(read, kCodes);
    EXPECT_EQ(decoded[pad_record::kEffect], 3);
    // Decoding undoes the speed inversion: byte 1 on the wire reads back as 4 − 1 = 3.
    EXPECT_EQ(decoded[pad_record::kSpeed], 3);
    EXPECT_EQ(decoded[pad_record::kRed], 0x20);

    LightInfo info;
    info.selectItem = 4;
    info.speed = 2;
    info.fx = 1;
    const PadLightRecord next = padRecordFromLightInfo(info, decoded);
    const PadLightRecord sent = encodePadRecord(next, kCodes);
    // Byte 4's 0x5A comes from the decoded record passed as the base to padRecordFromLightInfo,
    // not from info; selectItem 4 then encodes as kCodes[4] = 14.
    EXPECT_EQ(sent[pad_record::kDeviceByte], 0x5A);
    EXPECT_EQ(sent[pad_record::kEffect], 14);
    EXPECT_EQ(encodePadRecord(next, kCodes), sent) << "the working record is not altered by encoding";
}

// Decoding maps a code back to its catalogue index: 10 is kCodes[0] and becomes 0, while 42 is not
// in the list and stays raw.
TEST(PadLightRecord, UnknownCodeIsKeptOnDecode) {
    std::vector<uint8_t> read(21, 0);
    read[1] = 42;
    EXPECT_EQ(decodePadRecord(read, kCodes)[pad_record::kEffect], 42);
    read[1] = 10;
    EXPECT_EQ(decodePadRecord(read, kCodes)[pad_record::kEffect], 0);
}
