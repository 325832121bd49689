// (a) "key_butt_prosave" with two used macros (3 and 5 events) and (b) the recoil download
//     (2920 bytes), each on the cable and through the receiver with the typical link times. The
//     floor is the sum of the link times of every report moved plus EndSequence's 10 ms pause
//     per sequence; the ratio says how much the program adds.
// (c) Deleting a macro used in every one of 50 profiles (journal, 50 rewrites, list, file),
//     against 50 plain profile saves measured in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/mouse_device.h"
#include "devices/mouse_profile.h"
#include "input/key_function.h"
#include "input/macro_deletion.h"
#include "profiles/basic_profile.h"
#include "sim/simulator.h"
#include "transport/command_codes.h"
#include "logging/log.h"
#include "source_data_dir.h"

namespace vizor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The pause EndSequence adds per sequence, in seconds. Each EndSequence packet found in an
// iteration adds it once to the floor, so two sequences add 20 ms.
constexpr double kEndSequencePause = 0.010;

// Gives a folder under the temp directory named after what and the process id. Any leftover of
// that name is removed first, so each call starts empty. The filesystem calls used here throw on
// failure.
fs::path scratch(const char* what) {
    fs::path p = fs::temp_directory_path() / ("vizor-bench-" + std::string(what) + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Holds a simulator with the typical link times, an event loop and a manager whose factory builds
// a mouse device for type 0. That mouse gets an in-memory profile that stores its files in the
// scratch folder; every other type gets the plain device.
struct Rig {
    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    EventLoop loop;
    std::unique_ptr<DeviceManager> manager;
    fs::path folder = scratch("keys");

    explicit Rig(SimModel model) {
        logging::off();
        // Nothing is plugged at first; the model is plugged only after discovery has started, so
        // it arrives as a plug.
        sim->setPlugged({});
        sim->useTypicalLinkTimes();
        manager = std::make_unique<DeviceManager>(
            sim, loop, [this](int type, std::shared_ptr<HidBackend> b, UiDispatcher& ui) -> std::unique_ptr<CPellwickUSBDevice> {
                if (type != 0)
                    return std::make_unique<CPellwickUSBDevice>(std::move(b), ui);
                auto p = std::make_unique<MemoryMouseProfile>();
                p->setFolders(folder.string() + "/", std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/");
                return std::make_unique<CPellwickMouseDevice>(std::move(b), ui, std::move(p));
            });
        manager->startDiscovery();
        sim->plug(model);
        // Waits up to 10 s for a connected mouse that has its stages. The result is dropped, so
        // callers must check the connection themselves.
        loop.runUntil([&] { return mouse() && mouse()->state().connected && !mouse()->state().stages.empty(); }, 10s);
    }
    ~Rig() {
        // The manager goes first so its devices are gone before their folder is removed.
        manager.reset();
        fs::remove_all(folder);
    }
    CPellwickMouseDevice* mouse() const { return manager->mouse(); }
};

// Sets up two macros and two key assignments once, then times run on each iteration. Each
// iteration's records are judged against a floor: the reports moved times the per-report link
// time, plus the EndSequence pauses.
template <typename Run>
void download(benchmark::State& state, SimModel model, Run run) {
    Rig rig(model);
    if (!rig.mouse() || !rig.mouse()->state().connected) {
        state.SkipWithError("the mouse did not connect");
        return;
    }
    CPellwickMouseDevice& mouse = *rig.mouse();
    for (int events : {3, 5}) {
        const int m = mouse.macros().add().index;
        std::vector<MacroEvent> list;
        for (int i = 0; i < events; ++i)
            list.push_back({10, i % 2 == 0, 0x04, 20});
        mouse.macros().saveEvents(m, list);
    }
    // Macro 0 goes on key 3 and macro 1, in its repeat form, on key 4; both encodings are
    // dereferenced unchecked.
    mouse.assignKey(3, *keys::encodeMacro(0, 0));
    mouse.assignKey(4, *keys::encodeMacroRepeat(1, 2));
    double elapsed = 0, floor = 0;
    size_t reports = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Records are cleared with the timing paused, so the counts below hold only this
        // iteration's traffic.
        rig.sim->clearRecords();
        state.ResumeTiming();
        const auto start = Clock::now();
        run(mouse);
        elapsed += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        // Reports and the floor are overwritten each pass, so their counters show the last
        // iteration while ms is the mean over all of them.
        reports = rig.sim->outputReports().size() + rig.sim->inputReports().size();
        size_t ends = 0;
        // Counts the command packets whose byte 3 is the EndSequence code.
        for (const auto& p : rig.sim->commandPackets(model))
            ends += p[3] == command::kEndSequence ? 1 : 0;
        // The link time per report: 4 ms through the receiver, 1 ms on the cable. For example, 30
        // reports and 2 sequences on the receiver give 30 × 0.004 + 2 × 0.010 = 0.14 s.
        const double perReport = model == SimModel::mouseReceiver ? 0.004 : 0.001;
        floor = double(reports) * perReport + double(ends) * kEndSequencePause;
        state.ResumeTiming();
    }
    // The max with 1 keeps the mean defined when no iteration ran.
    const double mean = elapsed / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["reports"] = double(reports);
    state.counters["ms"] = mean * 1000;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["ratio_to_floor"] = mean / floor;
}

void keyDownload(CPellwickMouseDevice& m) { m.downloadKeys(); }
void recoilDownload(CPellwickMouseDevice& m) { m.downloadRecoil(); }

void BM_KeyDownloadCable(benchmark::State& s) { download(s, SimModel::mouseCable, keyDownload); }
void BM_KeyDownloadReceiver(benchmark::State& s) { download(s, SimModel::mouseReceiver, keyDownload); }
void BM_RecoilDownloadCable(benchmark::State& s) { download(s, SimModel::mouseCable, recoilDownload); }
void BM_RecoilDownloadReceiver(benchmark::State& s) { download(s, SimModel::mouseReceiver, recoilDownload); }
BENCHMARK(BM_KeyDownloadCable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_KeyDownloadReceiver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RecoilDownloadCable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RecoilDownloadReceiver)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Fills a store to at least 50 profiles and keeps a macro library in the same folder. Each
// iteration restores the setup with the timing paused, times only deleteMacroEverywhere on macro
// 0, then separately times a plain load and save of every file as the floor.
void BM_MacroDeletionOver50Profiles(benchmark::State& state) {
    const fs::path folder = scratch("profiles");
    const std::string def = std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/mouse.Json";
    ProfileStore store;
    store.setFolders(folder.string() + "/", def);
    store.initProfiles();
    while (store.names().size() < 50)
        store.addProfile();
    MacroLibrary macros(folder.string() + "/");
    std::vector<std::string> paths;
    // The paths are taken once, after the store is filled, and are reused by every iteration.
    for (const std::string& id : store.profileIds())
        paths.push_back(store.profilePathOf(id));
    auto putMacroOnKey0 = [&] {
        for (const std::string& path : paths) {
            CBasicProfiledata p;
            p.loadSecondaryProfile(path);
            auto keys = p.readSecondaryKeyList();
            keys[0].current = *keys::encodeMacro(0, 0);
            p.writeSecondaryKeyList(keys);
            p.saveSecondaryTo(path);
        }
    };
    double deletion = 0, saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Tops the library up to two macros, so index 0 exists for each deletion.
        while (macros.count() < 2)
            macros.add();
        // Every profile uses macro 0 on key 0 again before each timed deletion.
        putMacroOnKey0();
        CBasicProfiledata active;
        active.loadSecondaryProfile(store.activeProfilePath());
        const auto activeKeys = active.readSecondaryKeyList();
        state.ResumeTiming();
        auto start = Clock::now();
        deleteMacroEverywhere(macros, store, 0, activeKeys);
        deletion += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        // The floor: the same 50 files, each loaded and saved once.
        start = Clock::now();
        for (const std::string& path : paths) {
            CBasicProfiledata p;
            p.loadSecondaryProfile(path);
            p.saveSecondaryTo(path);
        }
        saves += std::chrono::duration<double>(Clock::now() - start).count();
        state.ResumeTiming();
    }
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["deletion_ms"] = deletion / n * 1000;
    state.counters["saves_ms"] = saves / n * 1000;
    // Both totals cover the same iterations, so this ratio of totals equals the ratio of the
    // means.
    state.counters["ratio_to_saves"] = deletion / saves;
    fs::remove_all(folder);
}
BENCHMARK(BM_MacroDeletionOver50Profiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace vizor

BENCHMARK_MAIN();
