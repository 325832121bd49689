#pragma once
// Screen DPI and the font table the whole UI is laid out with.

#include <array>

namespace vizor {

inline constexpr std::array<int, 7> kAllowedDpis{48, 72, 96, 120, 144, 168, 192};
inline constexpr int kBaseDpi = 96;

bool isAllowedDpi(int dpi);
// A value outside the allowed set falls back to 96.
int checkedDpi(int dpi);

// The DPI the main window is laid out for on a monitor of this size: 144 on large monitors.
int dpiForMonitor(int width, int height);

struct UiFontRow {
    int id;  // -1: the default font
    int size;
    bool underline;
};

inline constexpr std::array<UiFontRow, 14> kUiFontTable{{
    {-1, 14, false}, {0, 15, false}, {1, 14, true},  {2, 18, false}, {3, 30, false},
    {4, 16, false},  {5, 20, false}, {6, 22, false}, {7, 14, false}, {8, 12, false},
    {9, 11, false},  {10, 10, false}, {11, 28, false}, {50, 13, false},
}};

// The main window's size at 96 DPI.
inline constexpr int kMainWindowWidth = 1000;
inline constexpr int kMainWindowHeight = 640;

}  // namespace vizor
