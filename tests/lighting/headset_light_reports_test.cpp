// The headset's twelve light reports built from a frame: layout, colour scaling, the firmware's
// ceiling, and frames shorter or longer than the headset's 13 LEDs.
#include <gtest/gtest.h>

#include <vector>

#include "lighting/headset_light_reports.h"

namespace vizor {
namespace {

// Packs the colour bytes low to high: red in bits 0-7, green 8-15, blue 16-23 and alpha 24-31, so
// entry(0x12, 0x34, 0x56, 255) is 0xFF563412.
uint32_t entry(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
    return r | g << 8 | b << 16 | static_cast<uint32_t>(alpha) << 24;
}

// The report rows: zone, register, which colour (0 red, 1 green, 2 blue), first LED.
struct Row {
    uint8_t zone, reg;
    int colour, firstLed;
};
// Four rows per colour, in red, green, blue order; each colour has one row for LEDs 0-6 and one
// for LEDs 7-12 in both zones, so registers AA-AC hold the first part and AD-AF the second.
constexpr Row kRows[12] = {{0x22, 0xAA, 0, 0}, {0x22, 0xAD, 0, 7}, {0x44, 0xAA, 0, 0}, {0x44, 0xAD, 0, 7},
                           {0x22, 0xAB, 1, 0}, {0x22, 0xAE, 1, 7}, {0x44, 0xAB, 1, 0}, {0x44, 0xAE, 1, 7},
                           {0x22, 0xAC, 2, 0}, {0x22, 0xAF, 2, 7}, {0x44, 0xAC, 2, 0}, {0x44, 0xAF, 2, 7}};

// Expected reports for a frame where every one of the 13 LEDs shows (r, g, b) bytes.
HeadsetLightReports uniform(uint8_t r, uint8_t g, uint8_t b) {
    // Value-initialised so that byte 3 and every byte past a row's LEDs stay 0.
    HeadsetLightReports out{};
    const uint8_t colours[3] = {r, g, b};
    for (size_t i = 0; i < 12; ++i) {
        out[i][0] = 0xFF;
        out[i][1] = kRows[i].zone;
        out[i][2] = kRows[i].reg;
        // Rows starting at LED 0 carry LEDs 0-6 and the others carry LEDs 7-12, which makes 13 in
        // all.
        const int count = kRows[i].firstLed == 0 ? 7 : 6;
        for (int k = 0; k < count; ++k) out[i][4 + static_cast<size_t>(k)] = colours[kRows[i].colour];
    }
    return out;
}

TEST(HeadsetLightReports, UniformFramesGiveTheseReports) {
    struct Case {
        const char* what;
        uint32_t led;
        uint8_t r, g, b;
    };
    // Each colour byte is (colour * alpha) >> 8, limited to 0xF7. For example, 0x12 * 255 = 4590
    // gives 0x11 and 200 * 128 >> 8 gives 100, while 255 * 255 >> 8 = 254 is above 0xF7 and is cut
    // down.
    const Case cases[] = {
        {"red 255 at full alpha is capped at 0xF7", entry(255, 0, 0, 255), 0xF7, 0, 0},
        {"each colour is the high byte of colour * alpha", entry(0x12, 0x34, 0x56, 255), 0x11, 0x33, 0x55},
        {"half alpha halves", entry(200, 100, 50, 128), 100, 50, 25},
        {"zero alpha is dark", entry(255, 255, 255, 0), 0, 0, 0},
        {"white at full alpha is capped on every colour", entry(255, 255, 255, 255), 0xF7, 0xF7, 0xF7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> frame(13, c.led);
        EXPECT_EQ(headsetLightReports(frame), uniform(c.r, c.g, c.b));
    }
}

TEST(HeadsetLightReports, EachLedGoesToItsOwnByte) {
    std::vector<uint32_t> frame(13);
    // LED n gets red n * 16, so every LED's byte differs and a misplaced LED shows.
    for (int led = 0; led < 13; ++led) frame[static_cast<size_t>(led)] = entry(static_cast<uint8_t>(led * 16), 0, 0, 255);
    const HeadsetLightReports reports = headsetLightReports(frame);
    for (int led = 0; led < 13; ++led) {
        // The highest, LED 12 at 192, scales to 191, below the 0xF7 ceiling, so no value is capped
        // here.
        const uint8_t want = static_cast<uint8_t>((led * 16 * 255) >> 8);
        const size_t report = led < 7 ? 0 : 1;
        const size_t byte = 4 + static_cast<size_t>(led < 7 ? led : led - 7);
        EXPECT_EQ(reports[report][byte], want) << "LED " << led;
        // Report index + 2 is the same red register in zone 0x44 and must carry the same bytes.
        EXPECT_EQ(reports[report + 2][byte], want) << "LED " << led << ", second zone";
    }
}

TEST(HeadsetLightReports, FramesOfOtherSizesStayInsideTheReports) {
    // LEDs past the 13 the reports carry are ignored; missing LEDs are dark.
    std::vector<uint32_t> longFrame(200, entry(0x12, 0x34, 0x56, 255));
    EXPECT_EQ(headsetLightReports(longFrame), uniform(0x11, 0x33, 0x55));
    std::vector<uint32_t> shortFrame(3, entry(255, 255, 255, 255));
    const HeadsetLightReports reports = headsetLightReports(shortFrame);
    // Only LEDs 0-2 exist: byte 6 is LED 2, which is capped, and byte 7, LED 3, is dark.
    EXPECT_EQ(reports[0][4 + 2], 0xF7);
    EXPECT_EQ(reports[0][4 + 3], 0);
    EXPECT_EQ(headsetLightReports({}), uniform(0, 0, 0));
}

TEST(HeadsetLightReports, LogBlockHasItsHeadingAndOneLinePerReport) {
    const std::string block = lightReportsLogBlock(uniform(0xF7, 0, 0));
    // rfind from position 0 matches only at the start, so this checks that the block begins with
    // the heading and the first two reports in lowercase hex, 17 bytes each.
    EXPECT_EQ(block.rfind("灯光报告\nff 22 aa 00 f7 f7 f7 f7 f7 f7 f7 00 00 00 00 00 00\n"
                          "ff 22 ad 00 f7 f7 f7 f7 f7 f7 00 00 00 00 00 00 00\n", 0),
              0u)
        << block;
    // The last report, blue of zone 0x44 for LEDs 7-12, is all zero because the frame has no blue;
    // the newlines on both sides make it a whole line.
    EXPECT_NE(block.find("\nff 44 af 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"), std::string::npos) << block;
}

}  // namespace
}  // namespace vizor
