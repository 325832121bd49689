#pragma once
// The sub-commands of vizorctl: one file each, listed in the table of cli_commands.cpp.

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "transport/hid_backend.h"

namespace vizor {
class Simulator;
}

namespace vizor::cli {

struct CliContext {
    std::shared_ptr<HidBackend> backend;
    std::ostream& out;
    std::ostream& err;
    bool simulated = false;  // the backend is the device simulator
    std::shared_ptr<Simulator> simulator = nullptr;  // the simulator itself, when chosen
};

struct CliCommand {
    std::string_view name;
    std::string_view usage;    // arguments after the name
    std::string_view summary;  // one line
    // Exit status of the program.
    int (*run)(CliContext& context, const std::vector<std::string>& args);
    bool needsBackend = true;  // false: runs without choosing the device backend (context.backend is null)
};

std::span<const CliCommand> commands();
const CliCommand* findCommand(std::string_view name);

// One function per command file.
int runList(CliContext& context, const std::vector<std::string>& args);
int runInfo(CliContext& context, const std::vector<std::string>& args);
int runDescriptor(CliContext& context, const std::vector<std::string>& args);
int runMouse(CliContext& context, const std::vector<std::string>& args);
int runSim(CliContext& context, const std::vector<std::string>& args);
int runUpdate(CliContext& context, const std::vector<std::string>& args);
int runHeadset(CliContext& context, const std::vector<std::string>& args);
int runMousePad(CliContext& context, const std::vector<std::string>& args);
int runDoctor(CliContext& context, const std::vector<std::string>& args);
int runReplay(CliContext& context, const std::vector<std::string>& args);
int runKeyboard(CliContext& context, const std::vector<std::string>& args);
int runLight(CliContext& context, const std::vector<std::string>& args);
int runAudio(CliContext& context, const std::vector<std::string>& args);
// "light preview headset": the headset's pushes (from runLight).
int runHeadsetLightPreview(CliContext& context, const std::vector<std::string>& args);

}  // namespace vizor::cli
