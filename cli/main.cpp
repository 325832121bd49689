// vizorctl: the command-line front end over the suite's device code.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "sim/backend_selection.h"

namespace {

// Builds the help text from the command table, so each registered command appears with its usage
// and summary.
void printHelp(std::ostream& out) {
    out << "usage: vizorctl [options] COMMAND [arguments]\n\n"
        << "The VELDO gaming peripherals from the command line, through the same device code as vizor-udaru.\n"
        << "Without --simulate it talks to the devices' hidraw nodes (see vizorctl doctor).\n\ncommands:\n";
    for (const vizor::cli::CliCommand& c : vizor::cli::commands()) {
        // The usage part is appended only when it is non-empty, which avoids a trailing space
        // after the name.
        std::string head = std::string(c.name) + (c.usage.empty() ? "" : " " + std::string(c.usage));
        out << "  " << head << "\n      " << c.summary << "\n";
    }
    out << "\noptions:\n" << vizor::backendOptionsHelp() << "  --version           the version\n"
        << "  --help              this text\n"
        << "\nVIZOR_LOG=FILE logs every command packet to FILE (default: stderr; \"off\": nowhere).\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --help and --version take effect wherever they appear before "--", even before the options
    // are checked. Anything after "--" is not scanned for them.
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            printHelp(std::cout);
            return 0;
        }
        if (a == "--version") {
            std::cout << "vizorctl " VIZOR_VERSION "\n";
            return 0;
        }
    }
    std::string error;
    vizor::BackendOptions options;
    // Bad backend options exit with 2 before any command is looked up.
    if (!vizor::parseBackendOptions(args, options, &error)) {
        std::cerr << "vizorctl: " << error << "\n";
        return 2;
    }
    // With no command left, the help goes to stderr and the exit status is 2.
    if (args.empty()) {
        printHelp(std::cerr);
        return 2;
    }
    const vizor::cli::CliCommand* command = vizor::cli::findCommand(args.front());
    if (!command) {
        std::cerr << "vizorctl: unknown command \"" << args.front() << "\" (see vizorctl --help)\n";
        return 2;
    }
    vizor::SelectedBackend selected;
    // Only commands that need a backend try to select one. Any other command runs with an empty
    // SelectedBackend, so its context has a null backend and no simulator.
    if (command->needsBackend) {
        selected = vizor::selectBackend(options, &error);
        if (!selected.backend) {
            std::cerr << "vizorctl: " << error << "\n";
            return 2;
        }
    }
    vizor::cli::CliContext context{selected.backend, std::cout, std::cerr, selected.simulator != nullptr,
                                   selected.simulator};
    // The command name is dropped; the command receives only its own arguments.
    return command->run(context, {args.begin() + 1, args.end()});
}
