/*
 * Builds the headset's twelve light reports from a frame of packed colours and formats them for
 * the packet log. Each LED's entry is split into alpha-scaled red, green and blue bytes held in
 * 16-wide per-channel arrays. Each row of kReportRows then writes the id, zone and register bytes
 * and copies one channel's LED range into the report from byte 4 on.
 */
#include "lighting/headset_light_reports.h"

#include <algorithm>
#include <cstdio>

namespace vizor {
namespace {

enum Channel { red = 0, green = 1, blue = 2 };

struct ReportRow {
    uint8_t zone;
    uint8_t reg;
    Channel channel;
    int firstLed;  // LEDs firstLed .. lastLed
    int lastLed;
};

// Both zones get the same values; the firmware's registers split each colour in two halves.
constexpr std::array<ReportRow, kHeadsetLightReportCount> kReportRows{{
    {0x22, 0xAA, red, 0, 6},    {0x22, 0xAD, red, 7, 12},    {0x44, 0xAA, red, 0, 6},    {0x44, 0xAD, red, 7, 12},
    {0x22, 0xAB, green, 0, 6},  {0x22, 0xAE, green, 7, 12},  {0x44, 0xAB, green, 0, 6},  {0x44, 0xAE, green, 7, 12},
    {0x22, 0xAC, blue, 0, 6},   {0x22, 0xAF, blue, 7, 12},   {0x44, 0xAC, blue, 0, 6},   {0x44, 0xAF, blue, 7, 12},
}};

constexpr size_t kDataOffset = 4;
// The per-colour arrays are 16 wide; the reports carry the first 13.
constexpr int kColourArrayWidth = 16;

// The channel picks the byte at shift 0, 8 or 16, which is scaled by alpha / 256 and capped. Red
// 0x80 at alpha 0xFF gives 0x7F, red 0xFF at alpha 0xFF gives 254, which is capped to 0xF7, and
// alpha 0 gives 0.
uint8_t colourByte(uint32_t entry, Channel channel) {
    const uint32_t colour = (entry >> (8 * channel)) & 0xFF;
    const uint32_t alpha = entry >> 24;
    return static_cast<uint8_t>(std::min<uint32_t>((colour * alpha) >> 8, kHeadsetMaxColourByte));
}

}  // namespace

HeadsetLightReports headsetLightReports(std::span<const uint32_t> frame) {
    std::array<std::array<uint8_t, kColourArrayWidth>, 3> colours{};
    // A frame shorter than 13 entries leaves the remaining LEDs at 0.
    const int leds = std::min<int>(static_cast<int>(frame.size()), kHeadsetLedCount);
    for (int led = 0; led < leds; ++led)
        for (Channel c : {red, green, blue})
            colours[c][static_cast<size_t>(led)] = colourByte(frame[static_cast<size_t>(led)], c);

    HeadsetLightReports reports{};
    for (size_t i = 0; i < kReportRows.size(); ++i) {
        const ReportRow& row = kReportRows[i];
        HeadsetLightReport& r = reports[i];
        r[0] = kHeadsetLightReportId;
        r[1] = row.zone;
        r[2] = row.reg;
        // A row covers 7 or 6 LEDs, filling bytes 4-10 or 4-9; byte 3 and the remaining bytes stay
        // zero.
        for (int led = row.firstLed; led <= row.lastLed; ++led)
            r[kDataOffset + static_cast<size_t>(led - row.firstLed)] = colours[row.channel][static_cast<size_t>(led)];
    }
    return reports;
}

std::string lightReportsLogBlock(const HeadsetLightReports& reports) {
    std::string block(kLightReportLogHeading);
    block += '\n';
    for (const HeadsetLightReport& r : reports) {
        for (size_t i = 0; i < r.size(); ++i) {
            char hex[4];
            // hex holds two digits, a space and the terminator. The last byte of a report gets no
            // trailing space.
            std::snprintf(hex, sizeof hex, i + 1 < r.size() ? "%02x " : "%02x", r[i]);
            block += hex;
        }
        block += '\n';
    }
    return block;
}

}  // namespace vizor
