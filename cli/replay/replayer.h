#pragma once
// Sends the requests of a packet log to the device simulator, one device per logged interface,
// and reports per exchange whether the request is well formed (report id, checksum, status byte,
// chunk inside the command's memory area) and where the simulated reply differs from the logged one.

#include <string>
#include <vector>

#include "cli/replay/log_reader.h"
#include "sim/simulator.h"

namespace vizor::cli::replay {

struct ReplayOptions {
    SimModel defaultModel = SimModel::mouseCable;  // for packets the log does not name a device for
    std::string stateFile;                          // the devices' memory to start from (read, never written)
    bool mouseOff = false;                          // the receiver finds no mouse (as in a log full of 0xAA)
};

struct ExchangeReport {
    size_t index = 0;        // 1-based exchange number
    size_t requestLine = 0;
    std::string device;      // the simulated model
    uint8_t code = 0;
    std::vector<std::string> problems;  // malformed request, or reply differences; empty: all good
};

struct ReplayResult {
    std::vector<ExchangeReport> reports;
    std::vector<std::string> errors;  // the log or the simulator could not be used
    size_t exchanges = 0, differing = 0, malformed = 0;
    bool clean() const { return errors.empty() && differing == 0 && malformed == 0; }
};

// The simulated model behind an interface path (by vendor and product id); none when unknown.
std::optional<SimModel> modelOfInterface(const std::string& path);

ReplayResult replayLog(const ParsedLog& log, const ReplayOptions& options);

}  // namespace vizor::cli::replay
