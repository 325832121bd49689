#pragma once
// How the suite presents itself to the desktop: the id of its desktop entry (also the AppStream
// component id and the icon name) and what the entries say.

#include <string_view>

namespace vizor {

inline constexpr std::string_view kDesktopId = "com.veldo.VizorUdaru";
inline constexpr std::string_view kDesktopName = "VELDO Vizor Udaru";
inline constexpr std::string_view kDesktopComment = "Configure VELDO gaming mice, mouse pads and headsets";
// The option that starts the GUI in the notification area without showing its window.
inline constexpr std::string_view kStartHiddenOption = "--hidden";

}  // namespace vizor
