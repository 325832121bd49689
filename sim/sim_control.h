#pragma once
// Driving the simulator of a running program from outside: the commands of `vizorctl sim`
// (plug, unplug, power, battery, notify, fault, status), their parsing and their effect on a
// Simulator, and the per-process socket that takes them (docs/simulator.md).

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/simulator.h"

namespace vizor {

class UnixLineServer;

struct SimCommand {
    enum class Verb { plug, unplug, power, battery, notify, fault, status };
    Verb verb = Verb::status;
    SimModel model = SimModel::mouseCable;
    bool on = false;            // power
    int level = 0;              // battery: 0 ... 100
    int chargeState = 0;        // battery: 0, 1 (charging), 2 (charged)
    uint16_t usage = 0;         // notify
    SimFault fault;             // fault
};

// The words after `vizorctl sim`; nothing (and the reason) when they are no command.
std::optional<SimCommand> parseSimCommand(const std::vector<std::string>& words, std::string* error);

// A fault by its kind name (lost, late, wrong-code, status-ff, status-fe, unplug); `number` is
// the delay in ms for late (required) and the packets answered first for the others.
std::optional<SimFault> parseSimFault(std::string_view kind, std::optional<long> number, std::string* error);
// "MODEL:KIND[:N]" of --sim-fault.
bool parseSimFaultOption(std::string_view option, SimModel& model, SimFault& fault, std::string* error);

// Carries the command out; the answer line: "ok", "ok " + JSON for status.
std::string runSimCommand(Simulator& simulator, const SimCommand& command);
// One request line as the socket gets it: "ok …", or "bad: reason" for a line that is no command.
std::string answerSimControlLine(Simulator& simulator, const std::string& line);

// What is plugged, the mouse's power and battery, the state file, as one line of JSON.
std::string simStatusJson(Simulator& simulator);

// The socket of the program `pid` in the user's socket folder.
std::filesystem::path simControlSocket(const std::filesystem::path& folder, pid_t pid);
// The processes whose control sockets are in the folder (stale files of ended processes are removed).
std::vector<pid_t> simControlProcesses(const std::filesystem::path& folder);

// Listens for the commands while it lives.
class SimControlListener {
public:
    explicit SimControlListener(std::shared_ptr<Simulator> simulator);
    ~SimControlListener();
    // False (and the reason) when the socket could not be set up; the program runs on without it.
    bool start(std::string* error);

private:
    std::shared_ptr<Simulator> simulator_;
    std::unique_ptr<UnixLineServer> server_;
};

}  // namespace vizor
