/*
 * Holds the simulated chip's fixed tables: the devices each list offers, the text each property
 * reads before one is stored, which properties take float scalars, and how each dB level ties to
 * its scalar and range. Each lookup scans a small constant array by name.
 */
#include "sim/chip/sim_chip_defaults.h"

#include <array>
#include <utility>

namespace vizor::sim {
namespace {

// Values are text exactly as a get returns them. Any name not listed reads as "0".
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kDefaults{{
    {"GetSupportFeature", "1,0,0,0,1,0,1"},
    {"GetMaxVol", "12.0000"},
    {"GetMinVol", "-12.0000"},
    {"GetVolStep", "0.5000"},
    {"GetAAMaxVol", "0.0000"},
    {"GetAAMinVol", "-40.0000"},
    {"GetAAVolStep", "1.0000"},
    {"VolumeScalarControl", "0.5000"},
    {"AAVolumeScalarControl", "0.3000"},
    {"AAMuteControl", "1"},
}};

// A level is derived from its scalar over the min/max range. With the defaults,
// VolumeScalarControl 0.5 gives -12 + 0.5 × 24 = 0.0000, and AAVolumeScalarControl 0.3 gives -40 +
// 0.3 × 40 = -28.0000.
constexpr std::array<DecibelProperty, 2> kDecibelProperties{{
    {"VolumeControl", "VolumeScalarControl", "GetMinVol", "GetMaxVol"},
    {"AAVolumeControl", "AAVolumeScalarControl", "GetAAMinVol", "GetAAMaxVol"},
}};

}  // namespace

std::vector<VizorChipDevice> chipDevices(int32_t list) {
    if (list == kOutputDeviceList) return {{100, 4, 0, 1}, {101, 1, 1, 1}};
    if (list == kMicrophoneDeviceList) return {{200, 2, 0, 1}};
    // Any other list number offers no devices, so its count is 0.
    return {};
}

std::string_view defaultChipValue(std::string_view property) {
    for (const auto& [name, value] : kDefaults)
        if (name == property) return value;
    return "0";
}

bool isScalarProperty(std::string_view property) {
    return property == "VolumeScalarControl" || property == "AAVolumeScalarControl";
}

const DecibelProperty* decibelProperty(std::string_view property) {
    for (const auto& level : kDecibelProperties)
        if (property == level.level) return &level;
    return nullptr;
}

}  // namespace vizor::sim
