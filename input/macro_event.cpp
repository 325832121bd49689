/*
 * Converts macro events between their JSON form, their 4-byte device form and the device image of
 * several event lists. Every writer here passes delays through clampDelay, so a value outside
 * 0-65535 held in memory is never written or sent as it stands. buildEventImage sizes the image
 * with eventImageSize before filling it, so lists too long for the 16-bit size field yield nothing
 * rather than a cut-off image.
 */
#include "input/macro_event.h"

#include <algorithm>
#include <charconv>

namespace vizor {
namespace {

// Stores the low 16 bits of value little-endian, low byte first; any higher bits are dropped.
void put16(std::vector<uint8_t>& bytes, size_t at, uint64_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

int clampDelay(long long delay) { return static_cast<int>(std::clamp<long long>(delay, 0, kMaxEventDelay)); }

// Only leading spaces are skipped, and text after the digits is ignored: " 70000" gives 65535,
// "-5" gives 0, "12ms" gives 12 and "abc" gives 0.
int parseDelayText(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first < last && *first == ' ')
        ++first;
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // A number too large for long long keeps its sign: a leading '-' reads as 0, anything else as
    // the maximum.
    if (error == std::errc::result_out_of_range)
        return !text.empty() && *first == '-' ? 0 : kMaxEventDelay;
    if (error != std::errc() || end == first)
        return 0;
    return clampDelay(value);
}

MacroEvent macroEventFromJson(const Json::Value& value) {
    MacroEvent e;
    if (!value.isObject())
        return e;
    const Json::Value& type = value["Type"];
    e.type = type.isInt() ? type.asInt() : 0;
    e.down = value["Action"].isString() && value["Action"].asString() == "down";
    const Json::Value& button = value["Button"];
    e.button = button.isInt() ? button.asInt() : 0;
    const Json::Value& delay = value["Delay"];
    // A value that fits only as unsigned is larger than any signed delay, hence the maximum.
    // Doubles are clamped before the cast so the conversion cannot overflow: 1e20 gives 65535 and
    // 12.9 gives 12.
    if (delay.isString())
        e.delay = parseDelayText(delay.asString());
    else if (delay.isInt64())
        e.delay = clampDelay(delay.asInt64());
    else if (delay.isUInt64())
        e.delay = kMaxEventDelay;
    else if (delay.isDouble())
        e.delay = clampDelay(static_cast<long long>(std::clamp(delay.asDouble(), -1.0, 65536.0)));
    return e;
}

Json::Value macroEventToJson(const MacroEvent& e, bool delayAsNumber) {
    Json::Value v(Json::objectValue);
    v["Type"] = e.type;
    v["Action"] = e.down ? "down" : "up";
    v["Button"] = e.button;
    if (delayAsNumber)
        v["Delay"] = clampDelay(e.delay);
    else
        v["Delay"] = std::to_string(clampDelay(e.delay));
    return v;
}

std::array<uint8_t, 4> deviceEvent(const MacroEvent& e) {
    const int delay = clampDelay(e.delay);
    // Delay 300 with type 10 down gives 0x2C, 0x01, 0x8A, then the button's low byte.
    return {static_cast<uint8_t>(delay), static_cast<uint8_t>(delay >> 8),
            static_cast<uint8_t>((e.type & 0x7F) | (e.down ? 0x80 : 0)), static_cast<uint8_t>(e.button)};
}

uint64_t eventImageSize(const std::vector<size_t>& eventCounts) {
    // Each block costs a 2-byte offset, a 2-byte count, 2 reserved bytes and 4 bytes per event, so
    // two blocks of 3 events give 16 + 18 + 18 = 52.
    uint64_t total = kEventImageHeader;
    for (size_t n : eventCounts)
        total += 6 + 4 * static_cast<uint64_t>(n);
    return total;
}

std::optional<std::vector<uint8_t>> buildEventImage(const std::vector<std::vector<MacroEvent>>& blocks) {
    std::vector<size_t> counts;
    for (const auto& b : blocks)
        counts.push_back(b.size());
    const uint64_t total = eventImageSize(counts);
    if (total > kMaxEventImageSize)
        return std::nullopt;
    std::vector<uint8_t> image(static_cast<size_t>(total), 0);
    image[0] = 0xAA;
    image[1] = 0x55;
    put16(image, 2, total);
    put16(image, 4, blocks.size());
    // With blocks of 3 and 3 events the offsets are 20 and 36; the reserved bytes stay zero from
    // the initial fill.
    size_t at = kEventImageHeader + 2 * blocks.size();
    for (size_t j = 0; j < blocks.size(); ++j) {
        put16(image, kEventImageHeader + 2 * j, at);
        put16(image, at, blocks[j].size());
        at += 4;
        for (const MacroEvent& e : blocks[j]) {
            const auto bytes = deviceEvent(e);
            std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(at));
            at += 4;
        }
    }
    return image;
}

}  // namespace vizor
