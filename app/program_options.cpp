#include "app/program_options.h"

#include <cstdlib>
#include <string_view>

namespace vizor {

ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    for (const std::string& argument : arguments) {
        const std::string_view arg = argument;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--simulate") {
            options.simulate = std::string();
        } else if (arg.starts_with("--simulate=")) {
            options.simulate = std::string(arg.substr(11));
        } else if (arg.starts_with("--sim-state=") && arg.size() > 12) {
            options.simState = std::string(arg.substr(12));
        } else {
            options.error = "unknown or incomplete option: " + argument;
            return options;
        }
    }
    if (!options.simulate) {
        if (const char* value = std::getenv("VIZOR_SIMULATE"); value) {
            options.simulate = std::string(value);
        }
    }
    if (!options.simState) {
        if (const char* value = std::getenv("VIZOR_SIM_STATE"); value && *value) {
            options.simState = std::string(value);
        }
    }
    return options;
}

const char* programUsage() {
    return "usage: vizor-udaru [--simulate[=LIST]] [--sim-state=FILE]\n"
           "  --simulate[=LIST]  run on the device simulator; LIST is a comma list of mouse-cable,\n"
           "                     mouse-receiver, mousepad, headset, keyboard (VIZOR_SIMULATE)\n"
           "  --sim-state=FILE   keep the simulated devices' memory in FILE (VIZOR_SIM_STATE)\n";
}

}  // namespace vizor
