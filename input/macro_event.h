#pragma once
// One timed input event of a macro or recoil pattern: its JSON form in ".mac" and ".Shoot"
// files, its 4-byte device form, and the device image of several event lists.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

namespace vizor {

inline constexpr int kMaxEventDelay = 65535;

enum class MacroEventType : int {
    mouseButton = 1,
    horizontalMove = 4,  // down: left, up: right
    verticalMove = 5,    // down: up, up: down
    modifier = 9,
    key = 10,
};

struct MacroEvent {
    int type = 10;
    bool down = true;
    int button = 0;
    int delay = 0;  // milliseconds after this event, 0-65535

    bool operator==(const MacroEvent&) const = default;
};

// Reads "Type", "Action", "Button" and "Delay" (decimal text or a number; clamped to 0-65535,
// text that is no number reads as 0).
MacroEvent macroEventFromJson(const Json::Value& value);
// "Delay" as decimal text (macro files) or as a number (recoil files).
Json::Value macroEventToJson(const MacroEvent& event, bool delayAsNumber = false);
int clampDelay(long long delay);
int parseDelayText(const std::string& text);

// Delay low, delay high, type with bit 7 for "down", button.
std::array<uint8_t, 4> deviceEvent(const MacroEvent& event);

// The image of the macro and recoil downloads: magic 0x55AA, total size, block count, 10
// reserved bytes, one offset per block, then each block (event count, 2 reserved bytes, events).
inline constexpr size_t kEventImageHeader = 16;
inline constexpr size_t kMaxEventImageSize = 65535;  // the size field is 16 bits
// Total size in a wide integer, so that a size past the 16-bit field can be refused.
uint64_t eventImageSize(const std::vector<size_t>& eventCounts);
// Nothing when the image would not fit its 16-bit size field.
std::optional<std::vector<uint8_t>> buildEventImage(const std::vector<std::vector<MacroEvent>>& blocks);

}  // namespace vizor
