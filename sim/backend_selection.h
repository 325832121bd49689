#pragma once
// Chooses the HID backend of a program at start: the kernel's hidraw nodes, or the device
// simulator when asked for with --simulate[=LIST] / --sim-state=FILE or the environment
// variables VIZOR_SIMULATE=LIST / VIZOR_SIM_STATE=FILE (the options win).
// LIST: a comma list of mouse-cable, mouse-receiver, mousepad, headset, keyboard, or "default"
// (mouse-cable,mousepad,headset). A state file alone also selects the simulator.

#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "sim/simulator.h"
#include "transport/hid_backend.h"

namespace vizor {

struct BackendOptions {
    bool simulate = false;
    std::vector<SimModel> models;  // plugged at start
    std::string stateFile;         // empty: nothing kept
    std::vector<std::pair<SimModel, SimFault>> faults;  // --sim-fault, queued from the start
};

std::vector<SimModel> defaultSimulatedModels();
bool parseSimulateList(std::string_view list, std::vector<SimModel>& models, std::string* error);

// Takes the backend options out of `args` (anywhere in it) over what the environment says.
bool parseBackendOptions(std::vector<std::string>& args, BackendOptions& options, std::string* error);

class SimControlListener;

struct SelectedBackend {
    std::shared_ptr<HidBackend> backend;  // null when the selection failed
    std::shared_ptr<Simulator> simulator; // set when the simulator was chosen
    // The simulator's control socket (`vizorctl sim`), while the selection is kept.
    std::shared_ptr<SimControlListener> control;
};

// Builds the backend (loading the state file when it exists) and makes it the default one. A
// simulator listens for `vizorctl sim` (one per process: the first selection that asks).
SelectedBackend selectBackend(const BackendOptions& options, std::string* error);

// The one call every program makes: parse, select, set as default.
SelectedBackend selectBackendFromArguments(std::vector<std::string>& args, std::string* error);

// Usage lines for the options above, for --help texts.
std::string_view backendOptionsHelp();

}  // namespace vizor
