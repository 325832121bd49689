#pragma once
// How DPI values entered on the page become stored values, how they are shown, and which
// stage check boxes the user may change.

#include <optional>
#include <string_view>
#include <vector>

#include "devices/mouse_state.h"

namespace vizor {

// Slider values: into 100 ... 26000, then up to the next multiple of 50.
int dpiFromSlider(int value);
// Typed values: into 100 ... 26000, not rounded.
int dpiFromTyped(long long value);
// The edit box shows the stored value rounded up to a multiple of 50.
int displayedDpi(int stored);

// Text of the DPI edit box: decimal digits with optional surrounding blanks; empty reads as 0.
// Anything else is not a number (nullopt). Very long numbers saturate instead of wrapping.
std::optional<long long> parseDpiText(std::string_view text);

int enabledStageCount(const std::vector<MouseDpiStage>& stages);
// Whether the user may toggle stage i's enable box: not for the active stage, and not for the
// only enabled stage (at least one stays enabled).
bool stageEnableEditable(const std::vector<MouseDpiStage>& stages, int activeStage, int i);

// Whether stage i may become the active stage: only while it is enabled (a stage the mouse has
// not reported yet counts as enabled).
bool stageSelectable(const std::vector<MouseDpiStage>& stages, int i);

// Grows the list to hold stage i, taking the missing stages from `fallback` (the stages the
// mouse last reported) where it has them.
void growStagesTo(std::vector<MouseDpiStage>& stages, int i, const std::vector<MouseDpiStage>& fallback);

}  // namespace vizor
