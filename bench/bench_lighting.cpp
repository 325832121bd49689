// (a) One engine step (the frame of every LED) of the mouse, the mouse pad and the synchronised
//     engines, against the 10 ms period at which frames are pushed to the picture: the share of
//     a push period one frame costs.
// (b) Wake-ups per second of the light threads and of the frame push (timer 1000) with the mouse
//     and the mouse pad connected, a static effect and the picture hidden, once settled. Bound: 0.
// (c) A mouse pad light edit (the edit flow down to the pad's answer) with the typical link
//     times, against the sum of the link times of its reports plus EndSequence's 10 ms pause.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/light_profile.h"
#include "devices/mouse_device.h"
#include "devices/mousepad_device.h"
#include "lighting/light_engine.h"
#include "lighting/led_frame.h"
#include "lighting/sync_light_engine.h"
#include "sim/simulator.h"
#include "logging/log.h"

namespace vizor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kPushPeriod = 0.010;
constexpr double kEndSequencePause = 0.010;

void engineFrame(benchmark::State& state, EngineKind kind) {
    LightEngine engine(kind, 15);
    // Wave in many colours at full speed: a generator run and a change on every step.
    engine.setSettings(LightSettings{0, 4, 4, 1, 1, Rgb{255, 0, 0}});
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.step());
    state.counters["frame_ns"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
    state.counters["push_period_ms"] = kPushPeriod * 1000;
}

void BM_MouseEngineFrame(benchmark::State& state) { engineFrame(state, EngineKind::mouse); }
void BM_PadEngineFrame(benchmark::State& state) { engineFrame(state, EngineKind::pad); }
BENCHMARK(BM_MouseEngineFrame);
BENCHMARK(BM_PadEngineFrame);

// The synchronised engine's step and its value written into the frames of two followers (the
// mouse's and the pad's 15 LEDs), as the synchronised thread does on every step.
void BM_SyncEngineFrame(benchmark::State& state) {
    SyncLightEngine engine;
    engine.setSettings(SharedEffect::breathing, LightSettings{0, 4, 4, 1, 1, Rgb{255, 0, 0}});
    LedFrame mouse(15), pad(15);
    std::vector<uint32_t> entries(15);
    for (auto _ : state) {
        engine.step();
        std::fill(entries.begin(), entries.end(), engine.value());
        benchmark::DoNotOptimize(mouse.publish(entries));
        benchmark::DoNotOptimize(pad.publish(entries));
    }
    state.counters["frame_ns"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
    state.counters["push_period_ms"] = kPushPeriod * 1000;
}
BENCHMARK(BM_SyncEngineFrame);

struct Rig {
    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    EventLoop loop;
    std::unique_ptr<DeviceManager> manager;

    Rig() {
        logging::off();
        sim->setPlugged({SimModel::mouseCable, SimModel::mousePad});
        sim->useTypicalLinkTimes();
        manager = std::make_unique<DeviceManager>(
            sim, loop, [](int type, std::shared_ptr<HidBackend> b, UiDispatcher& ui) -> std::unique_ptr<CPellwickUSBDevice> {
                if (type == 0)
                    return std::make_unique<CPellwickMouseDevice>(std::move(b), ui, std::make_unique<MemoryMouseProfile>());
                if (type == 2) {
                    EffectCatalogue c;
                    c.setEntries(std::vector<std::string>(9), std::vector<bool>(9, true), {0, 1, 2, 3, 4, 5, 6, 7, 8});
                    return std::make_unique<CPellwickMousePadDevice>(std::move(b), ui,
                                                                     std::make_unique<MemoryLightProfile>(c));
                }
                return std::make_unique<CPellwickUSBDevice>(std::move(b), ui);
            });
        manager->startDiscovery();
    }
    ~Rig() { manager.reset(); }
    CPellwickMousePadDevice* pad() const { return dynamic_cast<CPellwickMousePadDevice*>(manager->deviceOfType(2)); }
    bool connected() {
        return loop.runUntil(
            [&] {
                return manager->mouse() && manager->mouse()->lightThreadRunning() && pad() && pad()->lightThreadRunning();
            },
            10s);
    }
};

void BM_IdleLightWakeups(benchmark::State& state) {
    Rig rig;
    if (!rig.connected()) {
        state.SkipWithError("the devices did not connect");
        return;
    }
    std::vector<CPellwickUSBDevice*> devices{rig.manager->mouse(), rig.pad()};
    for (CPellwickUSBDevice* d : devices) {
        d->editLight(LightControl::effect, 3);  // static
        d->setPreviewShown(false);               // the window is hidden
    }
    rig.loop.runFor(500ms);  // settle: the last frames are pushed, the threads go to sleep
    uint64_t wakeBefore = 0, pushBefore = 0;
    for (CPellwickUSBDevice* d : devices) {
        wakeBefore += d->lightThreadWakeups();
        pushBefore += d->lightPushes();
    }
    const auto stretch = std::chrono::seconds(state.range(0));
    for (auto _ : state)
        rig.loop.runFor(std::chrono::duration_cast<std::chrono::milliseconds>(stretch));
    uint64_t wakeAfter = 0, pushAfter = 0;
    for (CPellwickUSBDevice* d : devices) {
        wakeAfter += d->lightThreadWakeups();
        pushAfter += d->lightPushes();
    }
    const double seconds = double(state.range(0));
    state.counters["thread_wakeups_per_s"] = double(wakeAfter - wakeBefore) / seconds;
    state.counters["push_timer_per_s"] = double(pushAfter - pushBefore) / seconds;
    state.counters["bound"] = 0;
}
BENCHMARK(BM_IdleLightWakeups)->Arg(5)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PadLightEdit(benchmark::State& state) {
    Rig rig;
    if (!rig.connected()) {
        state.SkipWithError("the devices did not connect");
        return;
    }
    CPellwickMousePadDevice& pad = *rig.pad();
    double elapsed = 0, linkSeconds = 0;
    int brightness = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.sim->clearRecords();
        brightness = (brightness + 1) % 5;
        state.ResumeTiming();
        const auto start = Clock::now();
        pad.editLight(LightControl::brightness, brightness);
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        std::size_t reports = 0;
        for (const SimReport& r : rig.sim->outputReports())
            reports += r.model == SimModel::mousePad ? 1 : 0;
        for (const SimReport& r : rig.sim->inputReports())
            reports += r.model == SimModel::mousePad ? 1 : 0;
        linkSeconds = double(reports) * 0.001;
        state.ResumeTiming();
    }
    const double mean = elapsed / double(std::max<int64_t>(state.iterations(), 1));
    const double floor = linkSeconds + kEndSequencePause;
    state.counters["edit_ms"] = mean * 1000;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["ratio_to_floor"] = mean / floor;
}
BENCHMARK(BM_PadLightEdit)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vizor

BENCHMARK_MAIN();
