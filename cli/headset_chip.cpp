#include "cli/headset_chip.h"

#include <cstdlib>

#include "headset/property_log.h"
#include "sim/simulator.h"

namespace vizor::cli {


std::unique_ptr<ChipLibrary> loadChipLibraryFor(const CliContext& context, std::string* error) {
    auto simulator = std::dynamic_pointer_cast<Simulator>(context.backend);
    if (simulator) {
        // The library cannot reach the simulator object: it is told where its store is.
        const std::string stateFile = simulator->stateFile();
        if (!stateFile.empty() && stateFile.front() == '/' && !std::getenv("VIZOR_SIM_CHIP_STORE"))
            ::setenv("VIZOR_SIM_CHIP_STORE", (stateFile + ".chip").c_str(), 0);
    }
    auto library = loadChipLibrary(simulator != nullptr, error);
    if (library) library->setObserver(logPropertyCall);
    return library;
}

}  // namespace vizor::cli
