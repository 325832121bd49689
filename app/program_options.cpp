#include "app/program_options.h"

#include "sim/backend_selection.h"

namespace vizor {

ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            options.error = "unknown option: " + argument;
            return options;
        }
    }
    return options;
}

std::string programUsage() {
    return "usage: vizor-udaru [options]\n" + std::string(backendOptionsHelp());
}

}  // namespace vizor
