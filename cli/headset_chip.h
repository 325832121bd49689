#pragma once
// The chip library a vizorctl run loads: the simulated one when the simulator is the backend,
// its property store beside the simulator's state file.

#include <memory>
#include <string>

#include "cli/cli_command.h"
#include "devices/device_factory.h"
#include "headset/chip_library.h"

namespace vizor::cli {

std::unique_ptr<ChipLibrary> loadChipLibraryFor(const CliContext& context, std::string* error);
// The same for the headset device the device manager makes (the context must outlive it).
ChipLibraryLoader chipLoaderFor(const CliContext& context);

}  // namespace vizor::cli
