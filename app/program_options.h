#pragma once
// Command line of vizor-udaru (after Qt has taken its own options).

#include <optional>
#include <string>
#include <vector>

namespace vizor {

struct ProgramOptions {
    std::optional<std::string> simulate;  // --simulate[=LIST]: "" means the default list
    std::optional<std::string> simState;  // --sim-state=FILE
    bool help = false;
    std::string error;                    // non-empty: the command line is wrong
};

// Options first, then the environment (VIZOR_SIMULATE, VIZOR_SIM_STATE) for what is not given.
ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments);

const char* programUsage();

}  // namespace vizor
