#include "headset/program_chip.h"

#include <cstdlib>

#include "headset/property_log.h"

namespace vizor {

std::unique_ptr<ChipLibrary> loadProgramChipLibrary(bool simulated, const std::string& simStateFile,
                                                    std::string* error) {
    // The library cannot reach the simulator object: it is told where its store is (unless a
    // test chose one already).
    if (simulated && !simStateFile.empty() && simStateFile.front() == '/')
        ::setenv("VIZOR_SIM_CHIP_STORE", (simStateFile + ".chip").c_str(), 0);
    auto library = loadChipLibrary(simulated, error);
    if (library) library->setObserver(logPropertyCall);
    return library;
}

}  // namespace vizor
