#pragma once
// The chip library a program (the GUI, vizorctl) uses: the simulated one when the program runs
// on the device simulator, with its property store beside the simulator's state file; each of
// its calls is written to the packet log.

#include <memory>
#include <string>

#include "headset/chip_library.h"

namespace vizor {

// `simStateFile`: the simulator's state file (empty: none). Null with `error` when no library loads.
std::unique_ptr<ChipLibrary> loadProgramChipLibrary(bool simulated, const std::string& simStateFile,
                                                    std::string* error);

}  // namespace vizor
