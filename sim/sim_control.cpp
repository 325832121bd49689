/*
 * Turns text lines from the control socket into simulator actions. words() splits a line,
 * parseSimCommand checks the verb and its arguments into a SimCommand, and runSimCommand applies
 * it to a Simulator and builds the answer line. The same number and fault parsers also read the
 * --sim-fault option. SimControlListener serves a per-process Unix socket named after the process
 * id, and simControlProcesses finds such sockets again, deleting those whose process has ended.
 * Errors travel as text through an optional string pointer, and a parser that fails leaves its
 * outputs untouched.
 */
#include "sim/sim_control.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <json/json.h>

#include "platform/unix_line_server.h"

namespace vizor {
namespace {

// Stores the message only when the caller asked for one and returns false, so a check can fail in
// a single return statement.
bool fail(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    return false;
}

// Decimal, or hexadecimal with 0x; nothing outside min ... max.
std::optional<long> number(std::string_view text, long min, long max) {
    int base = 10;
    // The prefix alone is not enough: "0x" stays decimal and then fails on the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // At most nine digits after an optional 0x. A sign, a space or an empty text gives nothing.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        // Example "0x401": 4, then 4*16+0 = 64, then 64*16+1 = 1025.
        value = value * base + digit;
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// These are the only accepted spellings. Anything else, including capitals, gives nothing.
std::optional<bool> onOff(std::string_view text) {
    if (text == "on" || text == "1" || text == "yes")
        return true;
    if (text == "off" || text == "0" || text == "no")
        return false;
    return std::nullopt;
}

// When the name is unknown, fills the error with the list of model names and hands the empty
// result on, so callers only need to test it.
std::optional<SimModel> model(std::string_view name, std::string* error) {
    const std::optional<SimModel> m = modelFromName(name);
    if (!m)
        fail(error, "unknown device \"" + std::string(name) +
                        "\" (use mouse-cable, mouse-receiver, mousepad, headset or keyboard)");
    return m;
}

struct FaultKindRow {
    std::string_view name;
    SimFault::Kind kind;
};

// Maps the kind words of both the socket command and --sim-fault to fault kinds. parseSimFault
// searches it by exact name.
constexpr std::array<FaultKindRow, 6> kFaultKinds{{
    {"lost", SimFault::Kind::lostReply},
    {"late", SimFault::Kind::lateReply},
    {"wrong-code", SimFault::Kind::wrongCode},
    {"status-ff", SimFault::Kind::statusFF},
    {"status-fe", SimFault::Kind::statusFE},
    {"unplug", SimFault::Kind::unplugAfter},
}};

// Upper bound for every fault number: delays in ms, packet counts and after counts.
constexpr long kMaxFaultNumber = 1'000'000;

// Splits on spaces, tabs and carriage returns. A line ending in CR LF gives no trailing empty
// word, and runs of blanks give no empty words.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Takes "[MS] [after N]" after the fault's kind.
std::optional<SimFault> faultFromWords(std::string_view kind, const std::vector<std::string>& rest,
                                       std::string* error) {
    // For late the delay comes first, then an optional "after N"; for the other kinds only "after
    // N" may follow. Example: "late 200 after 3" gives delay 200 and after 3.
    std::optional<long> delay;
    std::optional<long> after;
    size_t i = 0;
    if (kind == "late") {
        if (rest.empty() || !(delay = number(rest[0], 0, kMaxFaultNumber))) {
            fail(error, "\"late\" takes the delay in ms (0 to " + std::to_string(kMaxFaultNumber) + ")");
            return std::nullopt;
        }
        i = 1;
    }
    if (i < rest.size()) {
        // "after" must be followed by exactly one number and nothing else, so extra words are
        // refused rather than ignored.
        if (rest[i] != "after" || i + 2 != rest.size() || !(after = number(rest[i + 1], 0, kMaxFaultNumber))) {
            fail(error, "a fault ends with nothing or \"after N\" (N packets answered first)");
            return std::nullopt;
        }
    }
    // For late, the delay is the number parseSimFault needs, and after is set here. For the other
    // kinds, N goes to parseSimFault, which stores it as packets for unplug and as after for the
    // rest.
    std::optional<SimFault> fault = parseSimFault(kind, kind == "late" ? delay : after, error);
    if (fault && kind == "late" && after)
        fault->after = static_cast<int>(*after);
    return fault;
}

}  // namespace

std::optional<SimFault> parseSimFault(std::string_view kind, std::optional<long> number, std::string* error) {
    const auto row = std::find_if(kFaultKinds.begin(), kFaultKinds.end(),
                                  [&](const FaultKindRow& r) { return r.name == kind; });
    if (row == kFaultKinds.end()) {
        fail(error, "unknown fault \"" + std::string(kind) +
                        "\" (use lost, late, wrong-code, status-ff, status-fe or unplug)");
        return std::nullopt;
    }
    SimFault fault;
    fault.kind = row->kind;
    // An absent number counts as zero for the kinds where it is optional; late checks for presence
    // itself below.
    const int n = static_cast<int>(number.value_or(0));
    if (row->kind == SimFault::Kind::lateReply) {
        if (!number) {
            fail(error, "\"late\" needs its delay in ms");
            return std::nullopt;
        }
        fault.delayMs = n;
    } else if (row->kind == SimFault::Kind::unplugAfter) {
        // For unplug, the number counts the packets answered before the unplug, not packets
        // skipped before the fault starts.
        fault.packets = n;
    } else {
        fault.after = n;
    }
    return fault;
}

// Example "mouse-cable:late:20" splits at the first colon into the model, then takes the kind up
// to the second colon, then N = 20. N is checked before the model, so a bad N is reported even
// when the model is also wrong.
bool parseSimFaultOption(std::string_view option, SimModel& modelOut, SimFault& faultOut, std::string* error) {
    const size_t first = option.find(':');
    if (first == std::string_view::npos)
        return fail(error, "--sim-fault takes MODEL:KIND[:N]");
    const size_t second = option.find(':', first + 1);
    const std::string_view kind = option.substr(first + 1, second == std::string_view::npos ? option.npos : second - first - 1);
    std::optional<long> n;
    if (second != std::string_view::npos && !(n = number(option.substr(second + 1), 0, kMaxFaultNumber)))
        return fail(error, "--sim-fault: N must be a number from 0 to " + std::to_string(kMaxFaultNumber));
    const std::optional<SimModel> m = model(option.substr(0, first), error);
    if (!m)
        return false;
    const std::optional<SimFault> fault = parseSimFault(kind, n, error);
    if (!fault)
        return false;
    modelOut = *m;
    faultOut = *fault;
    return true;
}

// Each verb checks its word count first and answers with its usage line; value errors then give
// their own message. Fields a verb does not use keep their defaults.
std::optional<SimCommand> parseSimCommand(const std::vector<std::string>& args, std::string* error) {
    using Verb = SimCommand::Verb;
    if (args.empty()) {
        fail(error, "a command is missing (plug, unplug, power, battery, notify, fault, status)");
        return std::nullopt;
    }
    const std::string& verb = args[0];
    SimCommand c;
    // Builds "usage: sim VERB ARGS" and returns an empty result. Status takes no arguments, so no
    // space is added for it.
    auto wrongCount = [&](const char* usage) {
        fail(error, "usage: sim " + verb + (*usage ? " " : "") + usage);
        return std::nullopt;
    };
    if (verb == "plug" || verb == "unplug") {
        if (args.size() != 2)
            return wrongCount("MODEL");
        const std::optional<SimModel> m = model(args[1], error);
        if (!m)
            return std::nullopt;
        c.verb = verb == "plug" ? Verb::plug : Verb::unplug;
        c.model = *m;
    } else if (verb == "power") {
        const std::optional<bool> on = args.size() == 2 ? onOff(args[1]) : std::nullopt;
        if (!on)
            return wrongCount("on|off");
        c.verb = Verb::power;
        c.on = *on;
    } else if (verb == "battery") {
        if (args.size() != 3)
            return wrongCount("LEVEL CHARGING");
        const std::optional<long> level = number(args[1], 0, 100);
        // CHARGING is tried as a number from 0 to 2 first, then as on/off, so "on" becomes 1
        // (charging) and "off" becomes 0.
        std::optional<long> charge = number(args[2], 0, 2);
        if (!charge)
            if (const std::optional<bool> on = onOff(args[2]))
                charge = *on ? 1 : 0;
        if (!level || !charge) {
            fail(error, "LEVEL is 0 to 100, CHARGING 0 (no), 1 (charging), 2 (charged), on or off");
            return std::nullopt;
        }
        c.verb = Verb::battery;
        c.level = static_cast<int>(*level);
        c.chargeState = static_cast<int>(*charge);
    } else if (verb == "notify") {
        if (args.size() != 3)
            return wrongCount("MODEL USAGE");
        const std::optional<SimModel> m = model(args[1], error);
        if (!m)
            return std::nullopt;
        const std::optional<long> usage = number(args[2], 0, 0xFFFF);
        if (!usage) {
            fail(error, "USAGE is a number up to 0xFFFF (e.g. 0x401)");
            return std::nullopt;
        }
        c.verb = Verb::notify;
        c.model = *m;
        c.usage = static_cast<uint16_t>(*usage);
    } else if (verb == "fault") {
        if (args.size() < 3)
            return wrongCount("MODEL KIND [MS] [after N]");
        const std::optional<SimModel> m = model(args[1], error);
        if (!m)
            return std::nullopt;
        // The words after the kind are passed as a new vector, so faultFromWords indexes them from
        // zero.
        const std::optional<SimFault> fault = faultFromWords(args[2], {args.begin() + 3, args.end()}, error);
        if (!fault)
            return std::nullopt;
        c.verb = Verb::fault;
        c.model = *m;
        c.fault = *fault;
    } else if (verb == "status") {
        if (args.size() != 1)
            return wrongCount("");
        c.verb = Verb::status;
    } else {
        fail(error, "unknown command \"" + verb + "\" (plug, unplug, power, battery, notify, fault, status)");
        return std::nullopt;
    }
    return c;
}

// Battery figures come from the status area of the cable mouse model. The block is left empty when
// that area holds fewer than two bytes.
std::string simStatusJson(Simulator& simulator) {
    Json::Value root(Json::objectValue);
    root["pid"] = static_cast<Json::Int64>(::getpid());
    Json::Value plugged(Json::arrayValue);
    for (SimModel m : kAllModels)
        if (simulator.plugged(m))
            plugged.append(std::string(modelName(m)));
    root["plugged"] = plugged;
    root["mousePowered"] = simulator.mousePowered();
    const std::vector<uint8_t> status = simulator.memory(SimModel::mouseCable, SimArea::status);
    Json::Value battery(Json::objectValue);
    if (status.size() >= 2) {
        battery["level"] = status[0];
        battery["chargeState"] = status[1];
    }
    root["battery"] = battery;
    root["stateFile"] = simulator.stateFile();
    Json::StreamWriterBuilder builder;
    // No indentation, so the JSON fits on the single answer line.
    builder["indentation"] = "";
    return Json::writeString(builder, root);
}

// Every verb answers "ok", except notify on an unplugged model (answered "bad") and status, which
// appends its JSON.
std::string runSimCommand(Simulator& simulator, const SimCommand& c) {
    using Verb = SimCommand::Verb;
    // The bus is not memory: the state file takes it only when saved on purpose.
    const auto keepPluggedInStateFile = [&] {
        // Plugging and unplugging take no change number for the automatic save, so the whole state
        // is written here, and only when a state file is set.
        if (const std::string file = simulator.stateFile(); !file.empty())
            simulator.saveState(file);
    };
    switch (c.verb) {
    case Verb::plug:
        simulator.plug(c.model);
        keepPluggedInStateFile();
        break;
    case Verb::unplug:
        simulator.unplug(c.model);
        keepPluggedInStateFile();
        break;
    case Verb::power:
        simulator.setMousePowered(c.on);
        break;
    case Verb::battery:
        // Battery always goes to the cable mouse model, whatever model the command names
        // elsewhere.
        simulator.setBattery(SimModel::mouseCable, static_cast<uint8_t>(c.level), static_cast<uint8_t>(c.chargeState));
        break;
    case Verb::notify:
        if (!simulator.notify(c.model, c.usage))
            return "bad: " + std::string(modelName(c.model)) + " is not plugged";
        break;
    case Verb::fault:
        simulator.injectFault(c.model, c.fault);
        break;
    case Verb::status:
        return "ok " + simStatusJson(simulator);
    }
    return "ok";
}

// A line that fails to parse is answered with "bad: " plus the parser's reason, and nothing is
// run.
std::string answerSimControlLine(Simulator& simulator, const std::string& line) {
    std::string error;
    const std::optional<SimCommand> command = parseSimCommand(words(line), &error);
    return command ? runSimCommand(simulator, *command) : "bad: " + error;
}

// Example: pid 1234 gives sim-1234.sock in the folder. simControlProcesses reads the pid back from
// this name.
std::filesystem::path simControlSocket(const std::filesystem::path& folder, pid_t pid) {
    return folder / ("sim-" + std::to_string(pid) + ".sock");
}

std::vector<pid_t> simControlProcesses(const std::filesystem::path& folder) {
    std::vector<pid_t> pids;
    std::error_code ec;
    // The error_code overload makes a missing or unreadable folder give an empty list instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        constexpr std::string_view prefix = "sim-";
        constexpr std::string_view suffix = ".sock";
        // Names must be longer than prefix and suffix together, so "sim-.sock" is skipped. The
        // middle must be a number from 1 up.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::optional<long> pid =
            number(std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size()), 1,
                   0x3FFFFFFF);
        if (!pid)
            continue;
        // Signal 0 only probes for the process. Only ESRCH removes the file; a process that exists
        // but may not be signalled (EPERM) keeps its entry.
        if (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH) {
            std::filesystem::remove(entry.path(), ec);  // left by a process that ended without cleaning up
            continue;
        }
        pids.push_back(static_cast<pid_t>(*pid));
    }
    // Sorted ascending, so callers see the same order whatever the directory order.
    std::sort(pids.begin(), pids.end());
    return pids;
}

SimControlListener::SimControlListener(std::shared_ptr<Simulator> simulator) : simulator_(std::move(simulator)) {}

SimControlListener::~SimControlListener() = default;

bool SimControlListener::start(std::string* error) {
    // The socket name carries this process's pid, so several programs sharing the folder each get
    // their own socket.
    const std::optional<std::filesystem::path> folder = userSocketFolder(error);
    if (!folder)
        return false;
    // The callback holds a plain pointer. server_ is declared after simulator_, so it is destroyed
    // first, while the shared pointer here still keeps the simulator.
    Simulator* simulator = simulator_.get();
    server_ = std::make_unique<UnixLineServer>(simControlSocket(*folder, ::getpid()), [simulator](const std::string& line) {
        return answerSimControlLine(*simulator, line);
    });
    if (!server_->start(error)) {
        // A server that failed to start is dropped, so server_ holds a server only while one is
        // running.
        server_.reset();
        return false;
    }
    return true;
}

}  // namespace vizor
