// vizorctl sim: drives the simulator of a running program (the GUI, or another vizorctl on the
// simulator) through its control socket: plug, unplug, power, battery, notify, fault, status.
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "cli/cli_command.h"
#include "platform/unix_line_server.h"
#include "sim/sim_control.h"

namespace vizor::cli {

namespace {

// Sends one simulator command to a running program's control socket and prints the answer.
// "--sim-pid" is taken out of the arguments first, and the other words are checked with
// parseSimCommand. Then the user's socket folder is located and the target pid is chosen: the
// given one, or else the only other process with a control socket. The words joined by spaces go
// out as a single line through sendLine. An answer starting with "ok" gives exit 0, nothing
// listening gives 1, and bad arguments, a refused command or several candidate programs give 2.
constexpr int kNothingListening = 1;
constexpr int kBadArguments = 2;

const char* kUsage =
    "usage: vizorctl sim [--sim-pid PID] COMMAND\n"
    "  plug MODEL | unplug MODEL       MODEL: mouse-cable, mouse-receiver, mousepad, headset, keyboard\n"
    "  power on|off                    the mouse's radio (what the receiver hears)\n"
    "  battery LEVEL CHARGING          the mouse's battery: 0-100, CHARGING 0|1|2 (or off|on)\n"
    "  notify MODEL USAGE              a device event, e.g. 0x401 (read the mouse again)\n"
    "  fault MODEL KIND [MS] [after N] lost, late MS, wrong-code, status-ff, status-fe, unplug\n"
    "  status                          what is plugged, as JSON\n"
    "With several programs on the simulator, --sim-pid picks one.\n";

// Takes "--sim-pid PID" or "--sim-pid=PID" out of args; false when it is malformed.
bool takeSimPid(std::vector<std::string>& args, std::optional<pid_t>& pid) {
    // Only the first "--sim-pid" found is handled; later ones stay in args and reach
    // parseSimCommand.
    const std::string name = "--sim-pid";
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        size_t taken = 0;
        // The separate form takes the next word; a trailing "--sim-pid" with no word after it
        // reaches the third branch and fails.
        if (args[i] == name && i + 1 < args.size()) {
            value = args[i + 1];
            taken = 2;
        } else if (args[i].rfind(name + "=", 0) == 0) {
            value = args[i].substr(name.size() + 1);
            taken = 1;
        } else if (args[i] == name) {
            return false;
        } else {
            continue;
        }
        // Only 1 to 9 decimal digits pass, so std::stol always succeeds and the value fits; "",
        // "12a" and "-5" all fail.
        if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
            return false;
        pid = static_cast<pid_t>(std::stol(value));
        // Removes one word for "--sim-pid=PID" and two for "--sim-pid PID", so the option is never
        // sent to the socket.
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i + taken));
        return true;
    }
    // No option is not an error: pid stays empty and is chosen from the running programs.
    return true;
}

// Joins the words with single spaces, e.g. {"battery", "50", "1"} gives "battery 50 1".
std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words)
        line += (line.empty() ? "" : " ") + w;
    return line;
}

}  // namespace

int runSim(CliContext& context, const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    std::optional<pid_t> pid;
    if (!takeSimPid(args, pid)) {
        context.err << "vizorctl sim: --sim-pid takes a process id\n" << kUsage;
        return kBadArguments;
    }
    std::string error;
    // Checked here too, so a bad command says so whether or not anything listens.
    if (!parseSimCommand(args, &error)) {
        context.err << "vizorctl sim: " << error << "\n" << kUsage;
        return kBadArguments;
    }
    const std::optional<std::filesystem::path> folder = userSocketFolder(&error);
    if (!folder) {
        context.err << "vizorctl sim: " << error << "\n";
        return kNothingListening;
    }
    if (!pid) {
        std::vector<pid_t> running = simControlProcesses(*folder);
        // This process is dropped from the list, so it is never the one chosen.
        running.erase(std::remove(running.begin(), running.end(), ::getpid()), running.end());
        if (running.empty()) {
            context.err << "vizorctl sim: no program runs on the simulator (start one with --simulate)\n";
            return kNothingListening;
        }
        if (running.size() > 1) {
            context.err << "vizorctl sim: several programs run on the simulator (pids";
            for (pid_t p : running)
                context.err << " " << p;
            context.err << "): pick one with --sim-pid\n";
            return kBadArguments;
        }
        pid = running.front();
    }
    const std::optional<std::string> answer = sendLine(simControlSocket(*folder, *pid), joined(args));
    if (!answer) {
        context.err << "vizorctl sim: no program on the simulator answers as pid " << *pid << "\n";
        return kNothingListening;
    }
    // substr(3) skips "ok" and the one character after it, e.g. "ok {...}" prints "{...}"; a bare
    // "ok" or "ok " prints nothing.
    if (answer->rfind("ok", 0) == 0) {
        if (answer->size() > 3)
            context.out << answer->substr(3) << "\n";
        return 0;
    }
    // A "bad: " prefix is dropped; any other answer is printed whole.
    context.err << "vizorctl sim: " << (answer->rfind("bad: ", 0) == 0 ? answer->substr(5) : *answer) << "\n";
    return kBadArguments;
}

}  // namespace vizor::cli
