/*
 * Parses indexed control names into their prefix and number, and compares control names without
 * regard to ASCII letter case.
 */
#include "app/control_name.h"

#include <charconv>

namespace vizor {

std::optional<SplitName> splitControlName(std::string_view name) {
    const auto cut = name.rfind('_');
    // "DPI_slider_2" gives prefix "DPI_slider_" and index 2; "slider_" and "slider" give no value.
    if (cut == std::string_view::npos || cut + 1 >= name.size()) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(cut + 1);
    // Signs and spaces are rejected here, since from_chars would accept a leading minus.
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Catches numbers too large for an int, such as "x_99999999999".
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return SplitName{std::string(name.substr(0, cut + 1)), value};
}

bool sameControlName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace vizor
