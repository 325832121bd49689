// vizorctl replay LOG: a packet log fed to the simulator, each exchange checked (how a bug report's
// log is looked at). Exit 0 when every request is well formed and every reply matches, 1 otherwise.
#include <fstream>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/replay/replayer.h"
#include "logging/log.h"

namespace vizor::cli {
namespace {

// Replays a packet log through the simulator and reports what differs. The options and a single
// log path are taken from the arguments, the log is read with readPacketLog and handed to
// replayLog with the options, and the result is printed. The output is one line per error, one
// line per problem of each exchange, then a summary. Exit 2 for bad arguments or an unreadable
// log, 0 when the result is clean, 1 otherwise.
constexpr const char* kUsage =
    "usage: vizorctl replay [--device=MODEL] [--state=FILE] [--mouse-off] LOG\n"
    "  LOG              a packet log as VIZOR_LOG writes it\n"
    "  --device=MODEL   the simulated model for packets the log names no device for (default mouse-cable)\n"
    "  --state=FILE     start from the devices' memory in a simulator state file (it is not written)\n"
    "  --mouse-off      the mouse does not answer its receiver\n";

// Two lowercase hex digits for a command byte, e.g. 10 gives "0a"; the 8-byte buffer holds them
// and the terminator.
std::string codeText(uint8_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", unsigned(code));
    return text;
}

}  // namespace

// Arguments are read in order: "--help" answers as soon as it is met, but a bad argument before it
// has already returned 2.
int runReplay(CliContext& context, const std::vector<std::string>& args) {
    replay::ReplayOptions options;
    std::string logFile;
    for (const std::string& a : args) {
        if (a == "--help") {
            context.out << kUsage;
            return 0;
        } else if (a.rfind("--device=", 0) == 0) {
            // substr(9) is the text after the nine characters of "--device=".
            std::optional<SimModel> model = modelFromName(a.substr(9));
            if (!model) {
                context.err << "vizorctl replay: unknown model \"" << a.substr(9) << "\"\n" << kUsage;
                return 2;
            }
            options.defaultModel = *model;
        } else if (a.rfind("--state=", 0) == 0) {
            // substr(8) drops "--state="; the file is only read by the replay, as the usage text
            // says.
            options.stateFile = a.substr(8);
        } else if (a == "--mouse-off") {
            options.mouseOff = true;
        } else if (logFile.empty() && (a.empty() || a.front() != '-')) {
            logFile = a;
        } else {
            context.err << "vizorctl replay: unexpected argument \"" << a << "\"\n" << kUsage;
            return 2;
        }
    }
    if (logFile.empty()) {
        context.err << kUsage;
        return 2;
    }
    std::ifstream in(logFile);
    if (!in) {
        context.err << "vizorctl replay: cannot read " << logFile << "\n";
        return 2;
    }
    // The replay's own packets are not what is being looked at.
    logging::off();
    const replay::ReplayResult result = replay::replayLog(replay::readPacketLog(in), options);
    for (const std::string& error : result.errors) context.out << "error: " << error << "\n";
    // Each problem line names the exchange's index, the log line of its request, the device and
    // the command byte in hex.
    for (const replay::ExchangeReport& r : result.reports)
        for (const std::string& problem : r.problems)
            context.out << "exchange " << r.index << " (line " << r.requestLine << ", " << r.device << ", command "
                        << codeText(r.code) << "): " << problem << "\n";
    context.out << result.exchanges << " exchanges replayed: ";
    if (result.clean())
        context.out << "every request well formed, every reply as the simulated device gives it\n";
    else
        context.out << result.differing << " with another reply, " << result.malformed << " with a malformed request"
                    << (result.errors.empty() ? "" : ", and errors above") << "\n";
    // Added after the summary so that a log with nothing to replay is told apart from a successful
    // run.
    if (result.exchanges == 0 && result.errors.empty()) {
        context.out << "(the log holds no command packets)\n";
    }
    return result.clean() ? 0 : 1;
}

}  // namespace vizor::cli
