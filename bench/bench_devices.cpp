// (a) Arrival to filled state: the simulated mouse is plugged in (cable or receiver, with the
//     typical link times), the discovery thread finds it, the device manager opens it, the
//     connect timer (50 ms after arrival) runs the full read and the configuration read. The
//     time until the working state is filled is set against the sum of the link times of every
//     report moved (the physical minimum), and against that plus the deliberate waits (the
//     connect timer and EndSequence's 10 ms pause).
// (b) Idle cost: process CPU time over a stretch of real time with the mouse connected and only
//     the device logic running (discovery, battery poll, receiver link watch).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/mouse_device.h"
#include "sim/simulator.h"
#include "logging/log.h"

namespace vizor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kConnectTimer = 0.050;
constexpr double kEndSequencePause = 0.010;

struct Bench {
    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    EventLoop loop;
    std::unique_ptr<DeviceManager> manager;
    bool filled = false;
    int listener = 0;

    Bench() {
        logging::off();
        sim->setPlugged({});
        sim->useTypicalLinkTimes();
        manager = std::make_unique<DeviceManager>(sim, loop);
        manager->startDiscovery();
    }
    ~Bench() { manager.reset(); }

    // Plugs the model and runs the UI loop until the mouse's state is filled. Seconds taken.
    double arrive(SimModel model) {
        filled = false;
        const auto start = Clock::now();
        sim->plug(model);
        const bool ok = loop.runUntil(
            [&] {
                CPellwickMouseDevice* mouse = manager->mouse();
                if (mouse && !listener)
                    listener = mouse->addChangeListener([this, mouse](DeviceChange change) {
                        if (change == DeviceChange::state && mouse->connected() && !mouse->state().stages.empty())
                            filled = true;
                    });
                return filled;
            },
            5s);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return ok ? seconds : -1;
    }
    void leave(SimModel model) {
        sim->unplug(model);
        loop.runUntil([&] { return manager->mouse() && !manager->mouse()->connected(); }, 5s);
        loop.runFor(5ms);
    }
};

void arrivalToFilledState(benchmark::State& state, SimModel model) {
    Bench bench;
    double elapsed = 0, linkSeconds = 0;
    size_t reports = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.sim->clearRecords();
        state.ResumeTiming();
        const double seconds = bench.arrive(model);
        state.PauseTiming();
        if (seconds < 0) {
            state.SkipWithError("the mouse was not filled in time");
            break;
        }
        elapsed += seconds;
        reports = bench.sim->outputReports().size() + bench.sim->inputReports().size();
        const auto perReport = model == SimModel::mouseReceiver ? 4000us : 1000us;
        linkSeconds = double(reports) * std::chrono::duration<double>(perReport).count();
        bench.leave(model);
        state.ResumeTiming();
    }
    const double mean = elapsed / double(std::max<int64_t>(state.iterations(), 1));
    const double floor = linkSeconds + kConnectTimer + kEndSequencePause;
    state.counters["reports"] = double(reports);
    state.counters["arrival_ms"] = mean * 1000;
    state.counters["link_ms"] = linkSeconds * 1000;
    state.counters["ratio_to_link"] = mean / linkSeconds;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["overhead_ms"] = (mean - floor) * 1000;
}

void BM_MouseArrivalOverCable(benchmark::State& state) { arrivalToFilledState(state, SimModel::mouseCable); }
void BM_MouseArrivalOverReceiver(benchmark::State& state) { arrivalToFilledState(state, SimModel::mouseReceiver); }
BENCHMARK(BM_MouseArrivalOverCable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_MouseArrivalOverReceiver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void idleWithMouse(benchmark::State& state, SimModel model) {
    Bench bench;
    if (bench.arrive(model) < 0) {
        state.SkipWithError("the mouse did not connect");
        return;
    }
    const auto stretch = std::chrono::seconds(state.range(0));
    for (auto _ : state)
        bench.loop.runFor(std::chrono::duration_cast<std::chrono::milliseconds>(stretch));
    state.counters["seconds"] = double(state.range(0));
}

void BM_IdleWithMouseOnCable(benchmark::State& state) { idleWithMouse(state, SimModel::mouseCable); }
void BM_IdleWithMouseOnReceiver(benchmark::State& state) { idleWithMouse(state, SimModel::mouseReceiver); }
// CPU time against real time: cpu / real is the share of one core used while idle.
BENCHMARK(BM_IdleWithMouseOnCable)->Arg(10)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWithMouseOnReceiver)->Arg(10)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vizor

BENCHMARK_MAIN();
