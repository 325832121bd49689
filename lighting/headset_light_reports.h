#pragma once
// The headset's lights follow the host's frame: every push sends twelve 17-byte output reports
// (id 0xFF), red, green and blue of its 13 LEDs for each of its two zones.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vizor {

inline constexpr size_t kHeadsetLightReportSize = 17;
inline constexpr size_t kHeadsetLightReportCount = 12;
inline constexpr int kHeadsetLedCount = 13;
inline constexpr uint8_t kHeadsetLightReportId = 0xFF;
// The firmware takes nothing above this in a colour byte.
inline constexpr uint8_t kHeadsetMaxColourByte = 0xF7;

using HeadsetLightReport = std::array<uint8_t, kHeadsetLightReportSize>;
using HeadsetLightReports = std::array<HeadsetLightReport, kHeadsetLightReportCount>;

// Frame entries are R | G << 8 | B << 16 | alpha << 24, one per LED. A colour byte is the high
// byte of colour * alpha, at most 0xF7. Entries past the 13 LEDs the reports carry are ignored.
HeadsetLightReports headsetLightReports(std::span<const uint32_t> frame);

// The packet log's block for one push: its heading, then one hex line per report.
inline constexpr std::string_view kLightReportLogHeading = "灯光报告";
std::string lightReportsLogBlock(const HeadsetLightReports& reports);

}  // namespace vizor
