// (a) Host CPU cost of one command exchange over the zero-latency simulator, with the packet
//     log off and on (to /dev/null).
// (b) The mouse's connect sequences (full read + configuration read) over the modelled cable
//     link, compared with the sum of the link times of the reports they move.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/simulator.h"
#include "transport/command_channel.h"
#include "logging/log.h"

namespace vizor {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kEndSequencePause = 0.010;

std::unique_ptr<CommandChannel> wiredMouse(const std::shared_ptr<Simulator>& sim)
{
    sim->setPlugged({SimModel::mouseCable});
    auto channel = std::make_unique<CommandChannel>(sim);
    channel->openInterface(LinkMode::wired, sim->commandPath(SimModel::mouseCable));
    channel->setLinkMode(int(LinkMode::wired));
    channel->setConnected(true);
    return channel;
}

void exchangeCost(benchmark::State& state, bool logged)
{
    if (logged)
        logging::toFile("/dev/null");
    else
        logging::off();
    auto sim = std::make_shared<Simulator>();
    auto channel = wiredMouse(sim);
    uint8_t status[6];
    for (auto _ : state) {
        if (channel->ReadStatus(status, sizeof status, 0) != kOk) {
            state.SkipWithError("exchange failed");
            break;
        }
        benchmark::DoNotOptimize(status);
        // The simulator records every report; keep the record from growing without bound.
        if (state.iterations() % 4096 == 0) {
            state.PauseTiming();
            sim->clearRecords();
            state.ResumeTiming();
        }
    }
    logging::off();
}

void BM_ExchangeZeroLatency(benchmark::State& state) { exchangeCost(state, false); }
void BM_ExchangeZeroLatencyLogged(benchmark::State& state) { exchangeCost(state, true); }
// Process CPU time: the simulator's side of the exchange counts as well.
BENCHMARK(BM_ExchangeZeroLatency)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ExchangeZeroLatencyLogged)->MeasureProcessCPUTime()->UseRealTime();

// Full read at connection, then the configuration read of the active profile.
bool connectSequences(CommandChannel& channel)
{
    uint8_t info[34];
    std::vector<uint8_t> keys(CommandChannel::kMaxDataSize);
    uint8_t active = 0;
    uint8_t record[95];
    channel.BeginSequence();
    return channel.ReadDeviceInfo(info) == kOk && channel.setDataSize(uint16_t(3 * info[5])) == 1
           && channel.ReadKeyLayout(keys.data()) == kOk && channel.ReadKeyTable(keys.data(), 0) == kOk
           && channel.EndSequence(1) == kOk && channel.ReadConfig(&active, 1, 0) == kOk
           && channel.ReadConfig(record, sizeof record, uint32_t(active) * 128) == kOk;
}

void BM_MouseConnectOverCable(benchmark::State& state)
{
    logging::off();
    auto sim = std::make_shared<Simulator>();
    const auto linkTime = std::chrono::microseconds(1000);
    auto channel = wiredMouse(sim);
    sim->setLinkTime(SimModel::mouseCable, linkTime);

    // Reports one run moves, each way, from the simulator's own record.
    sim->clearRecords();
    if (!connectSequences(*channel)) {
        state.SkipWithError("connect sequence failed");
        return;
    }
    const size_t reports = sim->outputReports().size() + sim->inputReports().size();
    const double linkSeconds = double(reports) * std::chrono::duration<double>(linkTime).count();

    double elapsed = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool ok = connectSequences(*channel);
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("connect sequence failed");
            break;
        }
        state.PauseTiming();
        sim->clearRecords();
        state.ResumeTiming();
    }
    state.counters["reports"] = double(reports);
    state.counters["link_ms"] = linkSeconds * 1000;
    state.counters["ratio_to_link"] = elapsed / (double(state.iterations()) * linkSeconds);
    // EndSequence waits 10 ms on purpose before it sends: the floor the host can reach.
    const double floorSeconds = linkSeconds + kEndSequencePause;
    state.counters["floor_ms"] = floorSeconds * 1000;
    state.counters["ratio_to_floor"] = elapsed / (double(state.iterations()) * floorSeconds);
}
BENCHMARK(BM_MouseConnectOverCable)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vizor

BENCHMARK_MAIN();
