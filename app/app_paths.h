#pragma once
// Where the application keeps and finds its files.

#include <filesystem>

namespace vizor {

inline constexpr const char* kAppTitle = "VELDO Vizor Udaru";

// $XDG_CONFIG_HOME (default ~/.config) + "/VELDO Vizor Udaru".
std::filesystem::path appConfigDir();
// $XDG_DATA_HOME (default ~/.local/share) + "/VELDO Vizor Udaru": the application data root.
std::filesystem::path appDataRoot();
// The delivered data (skin, DefaultData, languages): profiles/data_paths.h decides where it is.
std::filesystem::path programDataDir();

}  // namespace vizor
