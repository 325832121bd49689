/*
 * Formats and parses update version numbers, and derives the installed version from its dotted
 * text.
 */
#include "update/update_version.h"

#include <cstdio>

namespace vizor {

std::string versionText(uint32_t version, bool hexadecimal) {
    char text[16];
    // Hexadecimal pads to four digits, so 0x107 gives "V0107". Decimal is unpadded, so 10 gives
    // "V10".
    std::snprintf(text, sizeof text, hexadecimal ? "V%04x" : "V%u", version);
    return text;
}

uint32_t parseVersionNumber(std::string_view text, bool hexadecimal) {
    const uint32_t base = hexadecimal ? 16 : 10;
    uint64_t value = 0;
    for (char c : text) {
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (hexadecimal && c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (hexadecimal && c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else break;
        // Hex "1a" gives 1*16+10 = 26, and decimal "12x" stops at x and gives 12.
        value = value * base + digit;
        // A number beyond 32 bits is no version of ours: saturate instead of wrapping.
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

uint32_t versionFromDottedText(std::string_view dotted) {
    std::string digits;
    for (char c : dotted) {
        if (c == '.') continue;
        // Any other character, as in "1.0-rc", makes the whole result 0. Empty text also gives 0.
        if (c < '0' || c > '9') return 0;
        digits += c;
    }
    return parseVersionNumber(digits, false);
}

std::string_view installedVersionText() { return VIZOR_VERSION_TEXT; }

uint32_t installedVersion() { return versionFromDottedText(installedVersionText()); }

}  // namespace vizor
