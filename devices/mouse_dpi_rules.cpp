/*
 * Converts DPI input from the page into stored values and decides which stage boxes may change.
 * Slider and typed values are clamped to kMinDpi ... kMaxDpi, and slider values are also rounded
 * up to a multiple of kDpiStep.
 */
#include "devices/mouse_dpi_rules.h"

#include <algorithm>
#include <cctype>

namespace vizor {

int dpiFromSlider(int value) {
    return displayedDpi(std::clamp(value, kMinDpi, kMaxDpi));
}

int dpiFromTyped(long long value) {
    return static_cast<int>(std::clamp<long long>(value, kMinDpi, kMaxDpi));
}

int displayedDpi(int stored) {
    if (stored <= 0)
        return 0;
    // Rounds up: with a step of 50, 1201 becomes 1250, and 1250 stays 1250.
    return (stored + kDpiStep - 1) / kDpiStep * kDpiStep;
}

std::optional<long long> parseDpiText(std::string_view text) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // The cap of 1e9 keeps long digit strings from overflowing; dpiFromTyped clamps the result
        // afterwards. A sign is rejected.
        value = std::min<long long>(value * 10 + (c - '0'), 1'000'000'000LL);
    }
    return value;
}

int enabledStageCount(const std::vector<MouseDpiStage>& stages) {
    // Only the first kMouseStageCount entries are counted, even if the list is longer.
    const size_t n = std::min<size_t>(stages.size(), kMouseStageCount);
    return static_cast<int>(std::count_if(stages.begin(), stages.begin() + static_cast<long>(n),
                                          [](const MouseDpiStage& s) { return s.enabled != 0; }));
}

bool stageEnableEditable(const std::vector<MouseDpiStage>& stages, int activeStage, int i) {
    if (i < 0 || i >= kMouseStageCount || i == activeStage)
        return false;
    // A stage the list does not hold yet may be toggled.
    if (static_cast<size_t>(i) >= stages.size())
        return true;
    return !(stages[static_cast<size_t>(i)].enabled && enabledStageCount(stages) == 1);
}

bool stageSelectable(const std::vector<MouseDpiStage>& stages, int i) {
    if (i < 0 || i >= kMouseStageCount)
        return false;
    return static_cast<size_t>(i) >= stages.size() || stages[static_cast<size_t>(i)].enabled != 0;
}

void growStagesTo(std::vector<MouseDpiStage>& stages, int i, const std::vector<MouseDpiStage>& fallback) {
    while (static_cast<int>(stages.size()) <= i) {
        const size_t next = stages.size();
        // Each missing index takes the fallback stage at the same index, or a default stage beyond
        // the fallback's end.
        stages.push_back(next < fallback.size() ? fallback[next] : MouseDpiStage{});
    }
}

}  // namespace vizor
