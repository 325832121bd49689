#pragma once
// The chip library a vizorctl run loads: the simulated one when the simulator is the backend,
// its property store beside the simulator's state file.

#include <memory>
#include <string>

#include "cli/cli_command.h"
#include "headset/chip_library.h"

namespace vizor::cli {

std::unique_ptr<ChipLibrary> loadChipLibraryFor(const CliContext& context, std::string* error);

}  // namespace vizor::cli
