#pragma once
// Reading vizorctl's arguments: whole numbers in a range and on/off switches, one way for every
// command.

#include <optional>
#include <string_view>

namespace vizor::cli {

// A decimal whole number from min to max (a leading '-' only where min is negative); anything
// else, overflow included, gives nothing.
std::optional<long long> integerArgument(std::string_view text, long long min, long long max);
std::optional<int> intArgument(std::string_view text, int min, int max);

// "on", "1", "true" or "off", "0", "false".
std::optional<bool> onOffArgument(std::string_view text);

}  // namespace vizor::cli
