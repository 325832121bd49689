#pragma once
// Command line of vizor-udaru, after Qt and the backend selection have taken their options.

#include <string>
#include <vector>

namespace vizor {

struct ProgramOptions {
    bool help = false;
    bool version = false;
    bool hidden = false;  // start in the tray without showing the window (the session's autostart)
    std::string error;    // non-empty: the command line is wrong
};

ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments);

std::string programUsage();

}  // namespace vizor
