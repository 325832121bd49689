/*
 * Turns the chip library's replies into text, numbers and lists. Each reader returns nothing
 * rather than a partial value when a reply has no terminator, is blank, or has anything but blanks
 * after its number.
 */
#include "headset/value_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vizor {
namespace {

// Blanks are space, tab, CR and LF. An all-blank text gives an empty view, which both parsers then
// refuse.
std::string_view trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> terminatedText(const uint8_t* buffer, std::size_t size) {
    if (!buffer) return std::nullopt;
    // Only the first size bytes are searched. For example, {'4','2',0,'x'} gives "42", and a
    // buffer with no zero byte gives nothing.
    const void* zero = std::memchr(buffer, 0, size);
    if (!zero) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(buffer),
                       static_cast<const uint8_t*>(zero) - buffer);
}

std::optional<long long> parseChipInteger(std::string_view text) {
    std::string value(trimmed(text));
    if (value.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long number = std::strtoll(value.c_str(), &end, 10);
    // errno catches overflow, and end must reach the last character. So " 42\n" gives 42, while
    // "42x" and "99999999999999999999" give nothing.
    if (errno != 0 || end != value.c_str() + value.size()) return std::nullopt;
    return number;
}

std::optional<double> parseChipNumber(std::string_view text) {
    std::string value(trimmed(text));
    if (value.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    double number = std::strtod(value.c_str(), &end);
    // isfinite also refuses "inf" and "nan", which strtod itself accepts.
    if (errno != 0 || end != value.c_str() + value.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

std::vector<std::string> splitFeatureList(std::string_view text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        auto comma = text.find(',', start);
        // Empty text gives one empty item, and "a,,b," gives "a", "", "b", "".
        items.emplace_back(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return items;
}

std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Each byte becomes one UTF-16 unit, so only ASCII names come through as written.
std::u16string propertyName(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace vizor
