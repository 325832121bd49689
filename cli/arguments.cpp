/*
 * Turns argument text into checked values. integerArgument first refuses a sign it does not allow,
 * then lets std::from_chars read the decimal digits, and accepts the result only when the whole
 * text was read and it lies within [min, max]. intArgument narrows that result to int, and
 * onOffArgument matches six fixed spellings.
 */
#include "cli/arguments.h"

#include <charconv>

namespace vizor::cli {

std::optional<long long> integerArgument(std::string_view text, long long min, long long max) {
    // from_chars accepts a leading minus by itself, so it is refused here whenever negatives are
    // out of range; for example, "-0" with min 0 gives nothing rather than 0.
    if (!text.empty() && text.front() == '-' && min >= 0)
        return std::nullopt;
    if (!text.empty() && text.front() == '+')
        return std::nullopt;
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> intArgument(std::string_view text, int min, int max) {
    const auto value = integerArgument(text, min, max);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

std::optional<bool> onOffArgument(std::string_view text) {
    if (text == "on" || text == "1" || text == "true")
        return true;
    if (text == "off" || text == "0" || text == "false")
        return false;
    return std::nullopt;
}

}  // namespace vizor::cli
