#pragma once
// Where the suite's files are: the delivered data folder (skin, DefaultData, languages) and the
// per-user application data root with one profile folder per device kind.

#include <string>
#include <string_view>

namespace vizor {

inline constexpr std::string_view kApplicationFolderName = "VELDO Vizor Udaru";

// The delivered data folder (skin, DefaultData, languages, udev), first found of: $VIZOR_DATA_DIR;
// <program>/../share/vizor-udaru (an installed program, wherever its prefix is); the source tree's
// data folder for a program run from the build tree; the data folder of the configured install
// prefix; the source tree's data folder. No trailing "/".
std::string dataDirectory();
// dataDirectory() + "/DefaultData/".
std::string defaultDataFolder();
// $XDG_DATA_HOME (or ~/.local/share) + "/VELDO Vizor Udaru/", created when missing.
std::string applicationDataRoot();
// $XDG_CACHE_HOME (or ~/.cache) + "/VELDO Vizor Udaru/UpdateData/": downloaded update packages.
// Created with mode 0700 (and set to it); empty when it exists as something the user does not
// own or as a symbolic link, so nothing is ever written where another user could reach it.
std::string updateDownloadFolder();
// applicationDataRoot() + folder + "/", created when missing (folder: "mouse", "keyboard",
// "MousePad", "HD").
std::string userProfileFolder(std::string_view deviceFolder);
// defaultDataFolder() + folder + ".Json".
std::string defaultProfileFile(std::string_view deviceFolder);

}  // namespace vizor
