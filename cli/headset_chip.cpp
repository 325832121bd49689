/*
 * Loads the simulated chip library when the run's backend is the simulator, passing the
 * simulator's state file, and the regular one otherwise. chipLoaderFor wraps this in a loader that
 * discards the error text.
 */
#include "cli/headset_chip.h"

#include "headset/program_chip.h"
#include "sim/simulator.h"

namespace vizor::cli {

std::unique_ptr<ChipLibrary> loadChipLibraryFor(const CliContext& context, std::string* error) {
    auto simulator = std::dynamic_pointer_cast<Simulator>(context.backend);
    return loadProgramChipLibrary(simulator != nullptr, simulator ? simulator->stateFile() : std::string(), error);
}

ChipLibraryLoader chipLoaderFor(const CliContext& context) {
    return [&context]() -> std::shared_ptr<const ChipLibrary> {
        std::string error;
        return loadChipLibraryFor(context, &error);
    };
}

}  // namespace vizor::cli
