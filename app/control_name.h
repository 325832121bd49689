#pragma once
// Indexed control names ("DPI_slider_" + 2) are routed by their prefix and number.

#include <optional>
#include <string>
#include <string_view>

namespace vizor {

struct SplitName {
    std::string prefix;  // up to and including the last "_"
    int index = -1;      // the decimal number after it
};

// Splits at the last "_". No value when there is no "_", nothing after it, or the rest is not a
// plain decimal number that fits an int.
std::optional<SplitName> splitControlName(std::string_view name);

// Control names are compared without regard to letter case (ASCII; names are ASCII identifiers).
bool sameControlName(std::string_view a, std::string_view b);

}  // namespace vizor
