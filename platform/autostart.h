#pragma once
// Starting the suite with the desktop session, hidden in the tray: an XDG autostart entry in
// $XDG_CONFIG_HOME/autostart (default ~/.config/autostart). Off by default: there is no entry
// until the user switches it on, and switching off removes ours.
//
// For the settings window:
//   bool on = vizor::autostartEnabled();
//   std::string error;
//   if (!vizor::setAutostartEnabled(checked, &error)) { /* show error, re-read autostartEnabled() */ }

#include <filesystem>
#include <string>

namespace vizor {

// $XDG_CONFIG_HOME/autostart/com.veldo.VizorUdaru.desktop
std::filesystem::path autostartEntryPath();

// True when our entry is there and neither hidden nor disabled (desktops honour both keys).
bool autostartEnabled();

// Writes the entry (whole, through a temporary file) or removes it. `program` is the program the
// session starts, with the option that keeps it in the tray; empty: the program now running.
// False with a reason in `error` when the folder or the file cannot be written.
bool setAutostartEnabled(bool enabled, std::string* error = nullptr, const std::filesystem::path& program = {});

// The entry's text for a program (exposed for tests and for the installed files to agree).
std::string autostartEntryText(const std::filesystem::path& program);

}  // namespace vizor
