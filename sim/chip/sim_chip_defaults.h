#pragma once
// The simulated chip's devices and the values its properties hold before anything is set.

#include <string_view>
#include <vector>

#include "headset/chip_interface.h"

namespace vizor::sim {

// List 0 offers a usable type-4 output ahead of the type-1 one, so the choice order shows.
std::vector<VizorChipDevice> chipDevices(int32_t list);
std::string_view defaultChipValue(std::string_view property);
bool isScalarProperty(std::string_view property);

struct DecibelProperty {
    const char* level;
    const char* scalar;
    const char* minimum;
    const char* maximum;
};
const DecibelProperty* decibelProperty(std::string_view property);

}  // namespace vizor::sim
