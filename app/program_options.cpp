/*
 * Parses the arguments left over after Qt and the backend selection into flags, and builds the
 * help text around the backend's own option lines.
 */
#include "app/program_options.h"

#include "sim/backend_selection.h"

namespace vizor {

ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--hidden") {
            options.hidden = true;
        } else {
            // Parsing stops at the first unknown argument: for "--hidden -x --help", hidden is
            // set, error names "-x" and help stays false.
            options.error = "unknown option: " + argument;
            return options;
        }
    }
    return options;
}

std::string programUsage() {
    // The backend's option lines sit between the heading and this program's own options.
    return "usage: vizor-udaru [options]\n\n"
           "The configuration suite of the VELDO gaming peripherals: one window per user, kept in the\n"
           "notification area when closed.\n\noptions:\n" +
           std::string(backendOptionsHelp()) +
           "  --hidden            start in the notification area without showing the window\n"
           "  --version           the version\n"
           "  --help              this text\n"
           "\nVIZOR_LOG=FILE logs every command packet to FILE (default: stderr; \"off\": nowhere).\n"
           "VIZOR_DATA_DIR=DIR reads the skin, languages and default profiles from DIR.\n";
}

}  // namespace vizor
