// (a) One packet through the analyser (1024-point FFT, 500 bins, 25 bands) against the packet
//     period of the capture (a 5 ms fragment).
// (b) One keyboard audio frame (each visualisation, 170 LEDs) against the 10 ms push period.
// (c) Latency from band levels handed to the keyboard to the frame the simulated keyboard holds,
//     through the light thread and the push timer, against its floor: the audio effect's
//     generator gate (2 ticks of 16 ms) plus one push period (10 ms). The capture fragment (5 ms)
//     comes before it.
// (d) CPU time of the keyboard in the audio effect fed every 5 ms, over 30 s of wall time,
//     against the same keyboard in a static effect. The whole suite's, capture from a sound
//     server included, beside the suite in a static effect: bench_app's BM_AudioLightingInTray.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/keyboard_device.h"
#include "lighting/audio_spectrum.h"
#include "lighting/keyboard_patterns.h"
#include "lighting/light_engine.h"
#include "logging/log.h"
#include "sim/simulator.h"

namespace vizor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kPacketPeriod = 0.005;
constexpr double kPushPeriod = 0.010;
constexpr double kAudioGate = 0.032;

std::vector<int16_t> toneBlock() {
    std::vector<int16_t> out(kSpectrumPoints);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * 1875.0 * static_cast<double>(i / 2) / 48000)));
    return out;
}

void BM_AnalyserPerPacket(benchmark::State& state) {
    const std::vector<int16_t> block = toneBlock();
    for (auto _ : state) {
        const Spectrum s = analyseBlock(std::span<const int16_t, kSpectrumPoints>(block.data(), kSpectrumPoints));
        benchmark::DoNotOptimize(bandLevels(s));
    }
    state.counters["packet_period_ms"] = kPacketPeriod * 1000;
}
BENCHMARK(BM_AnalyserPerPacket);

void BM_KeyboardAudioFrame(benchmark::State& state) {
    KeyboardPatterns patterns(170);
    AudioLightInfo audio{};
    audio.audioMode = static_cast<uint8_t>(state.range(0));
    audio.fgColorR = 255;
    audio.sevenColorFlags = 1;
    patterns.setAudio(audio);
    LightSettings s;
    s.effect = 29;
    s.brightness = 4;
    s.direction = 1;
    patterns.prepare(s);
    std::vector<uint32_t> frame(170);
    BandArray levels;
    int n = 0;
    for (auto _ : state) {
        levels.fill(static_cast<int32_t>((n++ * 97) % 2400));
        patterns.bands().put(levels, audio.audioMode == 2);
        patterns.step(s, frame);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["push_period_ms"] = kPushPeriod * 1000;
}
BENCHMARK(BM_KeyboardAudioFrame)->DenseRange(0, 6);

// A keyboard on the simulator, in the audio effect with a red foreground on black.
struct Rig {
    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    EventLoop loop;
    std::unique_ptr<DeviceManager> manager;
    CPellwickKeyboardDevice* kb = nullptr;

    explicit Rig(int effect) {
        logging::off();
        sim->setPlugged({SimModel::keyboard});
        manager = std::make_unique<DeviceManager>(
            sim, loop, [](int type, std::shared_ptr<HidBackend> b, UiDispatcher& ui) -> std::unique_ptr<CPellwickUSBDevice> {
                if (type == 1)
                    return std::make_unique<CPellwickKeyboardDevice>(std::move(b), ui,
                                                                     std::make_unique<MemoryKeyboardProfile>());
                return std::make_unique<CPellwickUSBDevice>(std::move(b), ui);
            });
        manager->startDiscovery();
        loop.runUntil([&] {
            kb = dynamic_cast<CPellwickKeyboardDevice*>(manager->deviceOfType(1));
            return kb && kb->connected() && kb->keyCountRead() == 170;
        }, 5s);
        if (!kb)
            return;
        AudioLightInfo audio{};
        audio.fgColorR = 255;
        kb->setAudioLightInfo(audio);
        kb->editLight(LightControl::brightness, 4);
        kb->editLight(LightControl::effect, effect);
    }
    ~Rig() {
        if (manager)
            manager->stopDiscovery();
    }
    // The red byte the simulated keyboard holds for the bottom key of column 0 (LED 124).
    uint8_t streamedRed() const {
        const int p = kb->keyLightMap()[124];
        return sim->memory(SimModel::keyboard, SimArea::light)[static_cast<size_t>(3 * p)];
    }
};

void BM_LevelsToStreamLatency(benchmark::State& state) {
    Rig rig(29);
    if (!rig.kb) {
        state.SkipWithError("no keyboard");
        return;
    }
    BandArray loud;
    loud.fill(2000);
    BandArray quiet{};
    for (auto _ : state) {
        // Silence until the streamed frame is dark again, then one set of loud levels.
        state.PauseTiming();
        rig.loop.runUntil([&] {
            rig.kb->audioInput(quiet);
            return rig.streamedRed() == 0;
        }, 3s);
        state.ResumeTiming();
        const auto start = Clock::now();
        rig.kb->audioInput(loud);
        rig.loop.runUntil([&] { return rig.streamedRed() != 0; }, 3s);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["floor_ms"] = (kAudioGate + kPushPeriod) * 1000;
}
BENCHMARK(BM_LevelsToStreamLatency)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_AudioLightingCpu(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    const auto wall = std::chrono::seconds(state.range(1));
    Rig rig(effect);
    if (!rig.kb) {
        state.SkipWithError("no keyboard");
        return;
    }
    const std::vector<int16_t> block = toneBlock();
    for (auto _ : state) {
        const double cpuStart = cpuSeconds();
        const auto end = Clock::now() + wall;
        auto next = Clock::now();
        while (Clock::now() < end) {
            // A packet every 5 ms, analysed and handed over as the capture worker does.
            if (effect == 29) {
                const Spectrum s = analyseBlock(std::span<const int16_t, kSpectrumPoints>(block.data(), kSpectrumPoints));
                rig.kb->audioInput(bandLevels(s));
            }
            next += 5ms;
            rig.loop.runUntil([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()));
        }
        state.counters["cpu_percent"] = 100 * (cpuSeconds() - cpuStart) / static_cast<double>(wall.count());
    }
}
BENCHMARK(BM_AudioLightingCpu)->Args({29, 30})->Args({6, 30})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vizor

BENCHMARK_MAIN();
