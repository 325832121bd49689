/*
 * Decodes UTF-8 one code point at a time and builds the name checks on top of it: case-insensitive
 * equality through a small fold table, blankness and well-formedness. Malformed bytes come back
 * above 0x10FFFF, so they never fold, never count as space and always fail the UTF-8 check.
 */
#include "profiles/profile_names.h"

#include <cstdint>

namespace vizor {
namespace {

// Decodes one code point; an invalid byte is returned as itself (offset by 0x110000 so it can
// never equal a real code point) and consumes one byte.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    auto byte = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length, e.g. 0xC3 >> 5 is 0x6, so 2; continuation bytes and bytes
    // from 0xF8 up give 0.
    int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text also counts as one invalid byte.
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return 0x110000 + byte;
    }
    // Keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1F is 0x03, and (0x03 << 6) | 0x29
    // gives U+00E9.
    char32_t value = length == 1 ? byte : byte & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        // Only the lead byte is consumed, so the offending byte is decoded again as the start of
        // the next code point.
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0x110000 + byte;
        }
        value = value << 6 | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return value;
}

// Maps capitals to small letters in the listed ranges only, e.g. U+00C4 to U+00E4 and U+0178 to
// U+00FF; anything else is returned unchanged.
char32_t foldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;              // Latin-1
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;               // Latin Extended-A
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;            // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                          // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;                        // full-width Latin
    return c;
}

bool isSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x3000;
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (foldCase(nextCodePoint(a, i)) != foldCase(nextCodePoint(b, j))) return false;
    // Both texts must run out together, so a prefix is unequal, while two empty texts are equal.
    return i == a.size() && j == b.size();
}

bool isBlankName(std::string_view name) {
    std::size_t at = 0;
    // An empty name counts as blank.
    while (at < name.size())
        if (!isSpace(nextCodePoint(name, at))) return false;
    return true;
}

bool isValidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t start = at;
        char32_t c = nextCodePoint(text, at);
        std::size_t length = at - start;
        if (c >= 0x110000 || (c >= 0xD800 && c <= 0xDFFF)) return false;
        // Overlong forms: a code point written with more bytes than it needs.
        if ((length == 2 && c < 0x80) || (length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
    }
    return true;
}

}  // namespace vizor
