/*
 * Turns environment variables and command-line options into BackendOptions, then builds either the
 * hidraw backend or a Simulator and installs it as the default HID backend. parseBackendOptions
 * starts from VIZOR_SIMULATE and VIZOR_SIM_STATE. It then strips each recognised option out of
 * args so the caller sees only its own arguments, and a later option overrides an earlier one and
 * the environment. selectBackend loads the state file, plugs the models, queues the faults and
 * opens at most one control socket per process.
 */
#include "sim/backend_selection.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>

#include "platform/hidraw_backend.h"
#include "sim/sim_control.h"

namespace vizor {

namespace {

constexpr std::string_view kSimulateOption = "--simulate";
constexpr std::string_view kStateOption = "--sim-state";
constexpr std::string_view kFaultOption = "--sim-fault";

// Always returns false so callers can write `return fail(...)`. error may be null, in which case
// the message is dropped.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both read as absent.
    return value && *value ? value : nullptr;
}

// "--name=value" or "--name value" (the latter only for options that require a value).
bool takeValue(std::vector<std::string>& args, size_t& i, std::string_view name, bool valueRequired,
               std::optional<std::string>& value, bool& matched, std::string* error) {
    // On a match the option (and a separate value) is erased from args and i is left as it is, so
    // the caller re-reads the element that now sits at i. Example: {"--sim-state", "f", "x"} at i
    // = 0 leaves {"x"} with value "f".
    const std::string& arg = args[i];
    matched = false;
    if (arg == name) {
        matched = true;
        if (!valueRequired) {
            // A bare --simulate carries no list, so the value is cleared and the default models
            // apply later.
            value.reset();
            args.erase(args.begin() + static_cast<long>(i));
            return true;
        }
        // A value-taking option given as the last argument is an error rather than taking nothing.
        if (i + 1 >= args.size()) return fail(error, std::string(name) + " needs a value");
        value = args[i + 1];
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        return true;
    }
    // The '=' check keeps a longer name such as "--simulated" from matching "--simulate".
    // "--simulate=" yields an empty value, which also selects the defaults.
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        matched = true;
        value = arg.substr(name.size() + 1);
        args.erase(args.begin() + static_cast<long>(i));
    }
    return true;
}

// One control socket per process: later selections (tests make many) run without one.
std::shared_ptr<SimControlListener> listenForSimCommands(const std::shared_ptr<Simulator>& simulator) {
    // Function-local statics: while the first listener is still held somewhere, later calls return
    // null. Once every holder drops it, the weak_ptr expires and the next selection may open a new
    // socket.
    static std::mutex mutex;
    static std::weak_ptr<SimControlListener> current;
    std::lock_guard lock(mutex);
    if (!current.expired()) return nullptr;
    auto listener = std::make_shared<SimControlListener>(simulator);
    std::string error;
    // A listener that fails to start is reported on stderr and dropped. The simulator still runs,
    // only without a control socket.
    if (!listener->start(&error)) {
        std::cerr << "device simulator: no control socket (vizorctl sim): " << error << "\n";
        return nullptr;
    }
    current = listener;
    return listener;
}

}  // namespace

std::vector<SimModel> defaultSimulatedModels() {
    return {SimModel::mouseCable, SimModel::mousePad, SimModel::headset};
}

bool parseSimulateList(std::string_view list, std::vector<SimModel>& models, std::string* error) {
    std::vector<SimModel> parsed;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        // The piece runs up to the next comma or to the end. An empty piece, as in "a,,b", is
        // passed to modelFromName like any other name.
        std::string_view name = list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
        // "default" adds the default models, skipping any already listed. So "headset,default"
        // gives headset, mouse-cable, mousepad.
        if (name == "default") {
            for (SimModel m : defaultSimulatedModels())
                if (std::find(parsed.begin(), parsed.end(), m) == parsed.end()) parsed.push_back(m);
        } else {
            std::optional<SimModel> model = modelFromName(name);
            if (!model)
                return fail(error, "unknown device \"" + std::string(name) +
                                       "\" in the simulate list (use mouse-cable, mouse-receiver, mousepad, "
                                       "headset, keyboard or default)");
            if (std::find(parsed.begin(), parsed.end(), *model) == parsed.end()) parsed.push_back(*model);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // models is replaced only on success, so a bad list leaves the caller's vector unchanged.
    models = std::move(parsed);
    return true;
}

bool parseBackendOptions(std::vector<std::string>& args, BackendOptions& options, std::string* error) {
    std::optional<std::string> list;
    bool simulate = false;
    if (const char* env = environment("VIZOR_SIMULATE")) {
        simulate = true;
        list = env;
    }
    std::optional<std::string> state;
    if (const char* env = environment("VIZOR_SIM_STATE")) state = env;
    std::vector<std::pair<SimModel, SimFault>> faults;

    // i advances only when nothing matched, because a match erases elements at i. "--" ends the
    // scan, leaving later arguments to the program.
    for (size_t i = 0; i < args.size();) {
        if (args[i] == "--") break;
        bool matched = false;
        std::optional<std::string> value;
        if (!takeValue(args, i, kSimulateOption, false, value, matched, error)) return false;
        if (matched) {
            simulate = true;
            list = value;
            continue;
        }
        if (!takeValue(args, i, kStateOption, true, value, matched, error)) return false;
        if (matched) {
            // Rejects "--sim-state=" with nothing after the sign.
            if (!value || value->empty()) return fail(error, "--sim-state needs a file name");
            state = value;
            continue;
        }
        if (!takeValue(args, i, kFaultOption, true, value, matched, error)) return false;
        if (matched) {
            std::pair<SimModel, SimFault> fault;
            if (!value || !parseSimFaultOption(*value, fault.first, fault.second, error)) return false;
            faults.push_back(fault);
            continue;
        }
        ++i;
    }

    BackendOptions parsed;
    // A state file or any queued fault implies the simulator even without --simulate.
    parsed.simulate = simulate || state.has_value() || !faults.empty();
    parsed.faults = std::move(faults);
    parsed.stateFile = state.value_or("");
    if (parsed.simulate) {
        // No list, or an empty one, means the three default models.
        if (!list || list->empty())
            parsed.models = defaultSimulatedModels();
        else if (!parseSimulateList(*list, parsed.models, error))
            return false;
    }
    // options is assigned only after every check has passed, so a failure leaves the caller's
    // options as they were.
    options = std::move(parsed);
    return true;
}

SelectedBackend selectBackend(const BackendOptions& options, std::string* error) {
    SelectedBackend selected;
    // Without simulation the hidraw backend becomes the default, and simulator and control stay
    // null.
    if (!options.simulate) {
        selected.backend = std::make_shared<HidrawBackend>();
        setDefaultHidBackend(selected.backend);
        return selected;
    }
    auto simulator = std::make_shared<Simulator>();
    if (!options.stateFile.empty()) {
        std::error_code ec;
        // A missing file is a first run: it is written on the first change.
        if (std::filesystem::exists(options.stateFile, ec) && !simulator->loadState(options.stateFile, error))
            return {};
        simulator->setStateFile(options.stateFile);
    }
    simulator->setPlugged(options.models);
    for (const auto& [model, fault] : options.faults)
        simulator->injectFault(model, fault);
    selected.control = listenForSimCommands(simulator);
    selected.simulator = simulator;
    selected.backend = simulator;
    setDefaultHidBackend(selected.backend);
    return selected;
}

SelectedBackend selectBackendFromArguments(std::vector<std::string>& args, std::string* error) {
    BackendOptions options;
    // A parse failure returns before any backend is built, so setDefaultHidBackend is not called.
    if (!parseBackendOptions(args, options, error)) return {};
    return selectBackend(options, error);
}

std::string_view backendOptionsHelp() {
    return "  --simulate[=LIST]   run on the device simulator; LIST is a comma list of mouse-cable,\n"
           "                      mouse-receiver, mousepad, headset, keyboard (default: mouse-cable,\n"
           "                      mousepad,headset); also VIZOR_SIMULATE=LIST\n"
           "  --sim-state=FILE    keep the simulated devices' memory in FILE across runs (implies\n"
           "                      --simulate); also VIZOR_SIM_STATE=FILE\n"
           "  --sim-fault=MODEL:KIND[:N]\n"
           "                      queue a fault on MODEL's next command packets: lost, late (N ms),\n"
           "                      wrong-code, status-ff, status-fe, unplug (after N packets answered;\n"
           "                      for the others too); repeatable, implies --simulate\n";
}

}  // namespace vizor
