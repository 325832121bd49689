#pragma once
// Hands a downloaded file to the desktop: `xdg-open` (or $VIZOR_OPEN_COMMAND) is started with
// the file, or with its folder for Windows programs, and waited for (it returns once the desktop
// has taken it). Nothing is made executable or run by us.

#include <atomic>
#include <string>

namespace vizor {

// What is opened for `file`: the file itself, or its folder when it is a Windows program.
std::string handOverTarget(const std::string& file);

// True when the opener started and ended with status 0. Gives up waiting (false) after
// `timeoutMs` or as soon as `stop` is set (checked while waiting, woken by stopHandOvers()).
bool handToDesktop(const std::string& file, const std::atomic<bool>& stop, int timeoutMs = 30000);

}  // namespace vizor
