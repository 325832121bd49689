/*
 * Replays a parsed packet log against an in-process simulator. replayLog first maps each logged
 * interface to a simulated model through its vendor and product ids, plugs each distinct model
 * once, and opens one HidDeviceIo per model. It then checks each logged request with
 * requestProblems, writes it to its model's link, and compares the reply read back with the logged
 * reply through replyDifferences. Both kinds of finding go into one ExchangeReport per exchange,
 * while ReplayResult counts malformed and differing exchanges. Any setup failure returns at once
 * with an error and no reports.
 */
#include "cli/replay/replayer.h"

#include <cstdio>
#include <map>
#include <memory>

#include "sim/firmware.h"
#include "transport/command_packet.h"
#include "transport/hid_device_io.h"
#include "transport/interface_path.h"
#include "transport/result_codes.h"

namespace vizor::cli::replay {
namespace {

// Timeout in milliseconds, given to the write and to each read of a reply.
constexpr int kReplyLimitMs = 1000;
// A request whose length byte exceeds this is flagged, but it is still sent.
constexpr size_t kMaxChunk = 56;
// Caps how many differing byte positions are listed; the rest are only counted as "and N more".
constexpr size_t kMaxDifferencesShown = 8;

// One row of the lookup that modelOfInterface searches in order; the first row matching both ids
// wins.
struct ModelIds {
    uint16_t vendorId, productId;
    SimModel model;
};
// The simulated models by the ids their interfaces carry (docs/simulator.md).
constexpr ModelIds kModelIds[] = {
    {0x320F, 0x2273, SimModel::mouseCable}, {0x320F, 0x2275, SimModel::mouseReceiver},
    {0x320F, 0x1004, SimModel::mousePad},   {0x0C76, 0x1630, SimModel::headset},
    {0x0000, 0x0000, SimModel::keyboard},
};

// Two lowercase hex digits, e.g. 4 gives "04".
std::string byteText(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", unsigned(value));
    return text;
}

// What is wrong with a request as it went out; empty when nothing.
std::vector<std::string> requestProblems(const Packet& request, Simulator& sim, SimModel model) {
    // Each failed check appends one line of text, so several faults in one request give several
    // lines. The fixed indexes used below reach byte 7.
    std::vector<std::string> problems;
    if (request[0] != CommandPacket::kReportId)
        problems.push_back("request report id " + byteText(request[0]) + ", not 04");
    // The checksum is the 16-bit little-endian word in bytes 1-2, compared with the low 16 bits of
    // the sum of every byte from index 3 on. For example, a sum of 0x10203 must be logged as byte
    // 1 = 03 and byte 2 = 02.
    unsigned sum = 0;
    for (size_t i = 3; i < request.size(); ++i) sum += request[i];
    const unsigned logged = request[1] | (request[2] << 8);
    if (logged != (sum & 0xFFFF)) {
        char text[96];
        std::snprintf(text, sizeof text, "request checksum %04x, bytes 3-63 sum to %04x", logged, sum & 0xFFFF);
        problems.push_back(text);
    }
    if (request[7] != 0) problems.push_back("request byte 7 is " + byteText(request[7]) + ", not 00");
    // Byte 4 is the chunk length, and bytes 5-6 hold the offset little-endian: 0x10 and 0x01 give
    // 272.
    const size_t length = request[4];
    const size_t offset = request[5] | (size_t{request[6]} << 8);
    if (length > kMaxChunk)
        problems.push_back("chunk of " + std::to_string(length) + " bytes, more than " + std::to_string(kMaxChunk));
    // Only command codes that commandArea maps to an area get the bounds check. For example,
    // offset 272 plus length 56 ends at 328, which is flagged when the model's area holds 300
    // bytes.
    if (const std::optional<SimArea> area = commandArea(request[3])) {
        const size_t size = sim.memory(model, *area).size();
        if (offset + length > size)
            problems.push_back("chunk " + std::to_string(offset) + "+" + std::to_string(length) + " outside the " +
                               std::string(areaName(*area)) + " area of " + std::to_string(size) + " bytes");
    }
    return problems;
}

// A logged packet equal to a value-initialised Packet stands for no reply. The result is empty
// when both sides are silent or every checked byte matches, and holds exactly one line otherwise.
std::vector<std::string> replyDifferences(const Packet& logged, const Packet& simulated, bool simulatedAnswered) {
    const bool loggedNone = logged == Packet{};
    if (loggedNone && !simulatedAnswered) return {};
    if (loggedNone) return {"the log has no reply, the simulated device answered"};
    if (!simulatedAnswered) return {"the simulated device did not answer"};
    std::vector<std::string> differences;
    size_t count = 0;
    std::string shown;
    // Bytes 1-2 of a reply are not checked by the host; a device may leave anything there.
    for (size_t i = 0; i < logged.size(); ++i) {
        if (i == 1 || i == 2 || logged[i] == simulated[i]) continue;
        // Every differing byte is counted, but only the first eight are listed: ten differences
        // print eight positions and "and 2 more".
        if (++count <= kMaxDifferencesShown)
            shown += (shown.empty() ? "" : ", ") + std::to_string(i) + " (logged " + byteText(logged[i]) +
                     ", simulated " + byteText(simulated[i]) + ")";
    }
    if (count == 0) return {};
    std::string line = "reply differs at byte" + std::string(count > 1 ? "s " : " ") + shown;
    if (count > kMaxDifferencesShown) line += " and " + std::to_string(count - kMaxDifferencesShown) + " more";
    return {line};
}

}  // namespace

// The ids are parsed from the path, and the table is searched linearly for a row matching both.
std::optional<SimModel> modelOfInterface(const std::string& path) {
    const uint16_t vendor = parseVendorId(path), product = parseProductId(path);
    for (const ModelIds& ids : kModelIds)
        if (ids.vendorId == vendor && ids.productId == product) return ids.model;
    return std::nullopt;
}

ReplayResult replayLog(const ParsedLog& log, const ReplayOptions& options) {
    ReplayResult result;
    result.errors = log.errors;
    // The simulator is shared because every HidDeviceIo below is constructed with it.
    auto sim = std::make_shared<Simulator>();
    // A state file is optional. If it cannot be loaded, the replay stops before any device is
    // plugged.
    if (!options.stateFile.empty()) {
        std::string error;
        if (!sim->loadState(options.stateFile, &error)) {
            result.errors.push_back("the state file " + options.stateFile + " cannot be used: " + error);
            return result;
        }
    }
    // Every model the log talks to is plugged, each with one open command interface.
    std::map<std::string, SimModel> modelOf;
    // Holds the distinct models in order of first appearance, for setPlugged.
    std::vector<SimModel> models;
    for (const LoggedExchange& e : log.exchanges) {
        // Each interface is resolved only once. Two interfaces with the same ids share one model
        // and so one link.
        if (modelOf.count(e.interface)) continue;
        // Exchanges with no interface name use the option's default model.
        std::optional<SimModel> model = e.interface.empty() ? options.defaultModel : modelOfInterface(e.interface);
        // A single unknown interface ends the whole replay, so the result has no reports.
        if (!model) {
            result.errors.push_back("line " + std::to_string(e.requestLine) + ": no simulated device has the ids of " +
                                    e.interface);
            return result;
        }
        modelOf[e.interface] = *model;
        if (std::find(models.begin(), models.end(), *model) == models.end()) models.push_back(*model);
    }
    // Plugging and mouse power are set before any link is opened or any request is sent.
    sim->setPlugged(models);
    sim->setMousePowered(!options.mouseOff);
    std::map<SimModel, std::unique_ptr<HidDeviceIo>> links;
    for (SimModel model : models) {
        auto io = std::make_unique<HidDeviceIo>(sim);
        // If any link fails to open, the replay ends before the first exchange.
        if (io->open(sim->commandPath(model), true, true, true, false) != kOk) {
            result.errors.push_back("the simulated " + std::string(modelName(model)) + " cannot be opened");
            return result;
        }
        links[model] = std::move(io);
    }

    for (const LoggedExchange& e : log.exchanges) {
        // The first pass entered every interface of the log, so this lookup never adds an entry.
        const SimModel model = modelOf[e.interface];
        ExchangeReport report;
        // The 1-based index doubles as the running exchange count.
        report.index = ++result.exchanges;
        report.requestLine = e.requestLine;
        report.device = std::string(modelName(model));
        report.code = e.request[3];
        report.problems = requestProblems(e.request, *sim, model);
        // A malformed request is still sent, and its reply is still compared, so one exchange can
        // count as both malformed and differing.
        if (!report.problems.empty()) ++result.malformed;

        HidDeviceIo& io = *links[model];
        size_t count = 0;
        Packet simulated{};
        // Reads are attempted only when the write succeeded; otherwise the exchange is compared as
        // unanswered.
        bool answered = io.writeReport(e.request.data(), e.request.size(), &count, kReplyLimitMs) == kOk;
        if (answered) {
            // A reply to another command is passed over once, as the channel does.
            for (int read = 0; read < 2; ++read) {
                // The buffer is cleared before each read so that nothing from an earlier read is
                // left over in it.
                simulated.fill(0);
                answered = io.readReport(simulated.data(), simulated.size(), &count, kReplyLimitMs) == kOk;
                // At most two reads are made. After the second, whatever came back is compared,
                // even when its code still differs.
                if (!answered || simulated[3] == e.request[3] || simulated[3] == kCheckReceiverLinkCode) break;
            }
        }
        // A missing logged reply counts as differing whatever the simulator did.
        if (!e.reply) {
            report.problems.push_back("the log has no reply for it");
            ++result.differing;
        } else if (auto differences = replyDifferences(*e.reply, simulated, answered); !differences.empty()) {
            report.problems.insert(report.problems.end(), differences.begin(), differences.end());
            ++result.differing;
        }
        result.reports.push_back(std::move(report));
    }
    return result;
}

}  // namespace vizor::cli::replay
