#pragma once
// Reading the library's text replies without trusting them: a buffer with no terminator, or a
// number followed by anything but blanks, is refused rather than guessed at.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vizor {

// The text before the first zero byte; nothing when the buffer holds no zero.
std::optional<std::string> terminatedText(const uint8_t* buffer, std::size_t size);
std::optional<long long> parseChipInteger(std::string_view text);
std::optional<double> parseChipNumber(std::string_view text);
// "a,b,c" → {"a","b","c"} (empty items kept).
std::vector<std::string> splitFeatureList(std::string_view text);
// "%.2f", as range and dB values are shown.
std::string twoDecimals(double value);

// UTF-16 property names for the C interface (property names are ASCII).
std::u16string propertyName(std::string_view ascii);

}  // namespace vizor
