// One push of the headset's light frame (its twelve 17-byte light reports through the command
// channel, as the push timer sends them) over the simulated link with the typical link times.
// Set against:
//   floor      twelve bare writes of the same reports on the same link, measured in this run
//   link       twelve times the per-report link time (the modelled cost alone)
//   period     the 10 ms push period
// A ratio to the period above 1 means a push cannot fit its period (see the notes: the timer is
// armed again only after a push, so frames are skipped, never queued).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/headset_device.h"
#include "devices/stored_headset_profile.h"
#include "lighting/headset_light_reports.h"
#include "logging/log.h"
#include "profiles/data_paths.h"
#include "sim/simulator.h"
#include "transport/hid_device_io.h"

namespace vizor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kPushPeriodMs = 10.0;
constexpr double kTypicalCableReportMs = 1.0;

struct Rig {
    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    EventLoop loop;
    std::string folder;
    std::unique_ptr<DeviceManager> manager;

    Rig() {
        logging::off();
        std::string pattern = (std::filesystem::temp_directory_path() / "vizor-bench-headset-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
        sim->setPlugged({SimModel::headset});
        sim->useTypicalLinkTimes();
        manager = std::make_unique<DeviceManager>(
            sim, loop, [this](int type, std::shared_ptr<HidBackend> b, UiDispatcher& ui) -> std::unique_ptr<CPellwickUSBDevice> {
                if (type != 3)
                    return std::make_unique<CPellwickUSBDevice>(std::move(b), ui);
                return std::make_unique<CPellwickDU6533Device>(
                    std::move(b), ui, std::make_unique<StoredHeadsetProfile>(folder, defaultDataFolder()), nullptr);
            });
        manager->startDiscovery();
    }
    ~Rig() {
        manager.reset();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    CPellwickDU6533Device* headset() const {
        return dynamic_cast<CPellwickDU6533Device*>(manager->deviceOfType(3));
    }
    bool connected() {
        return loop.runUntil([&] { return headset() && headset()->lightThreadRunning(); }, 10s);
    }
};

void BM_HeadsetLightPush(benchmark::State& state) {
    Rig rig;
    if (rig.folder.empty() || !rig.connected()) {
        state.SkipWithError("the headset did not connect");
        return;
    }
    CPellwickDU6533Device& headset = *rig.headset();
    // A frame that changes every push, as a running effect's does.
    std::vector<uint32_t> frame(kHeadsetLedCount, 0xFF000000u);
    uint8_t level = 0;
    double pushSeconds = 0;
    for (auto _ : state) {
        for (uint32_t& e : frame) e = 0xFF000000u | ++level;
        const auto start = Clock::now();
        if (headset.sendLightReports(frame) != 1) {
            state.SkipWithError("a light report was refused");
            return;
        }
        pushSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }

    // The floor: the same twelve reports written bare on the same link, no channel around them.
    HidDeviceIo bare(rig.sim);
    if (bare.open(rig.sim->commandPath(SimModel::headset), false, true, true, false) != 1) {
        state.SkipWithError("the headset's interface did not open");
        return;
    }
    const HeadsetLightReports reports = headsetLightReports(frame);
    constexpr int kFloorRounds = 10;
    const auto floorStart = Clock::now();
    for (int round = 0; round < kFloorRounds; ++round)
        for (const HeadsetLightReport& r : reports)
            bare.writeReport(r.data(), r.size(), nullptr, 1000);
    const double floorMs = std::chrono::duration<double, std::milli>(Clock::now() - floorStart).count() / kFloorRounds;

    const double pushMs = pushSeconds * 1000 / double(std::max<int64_t>(state.iterations(), 1));
    const double linkMs = double(kHeadsetLightReportCount) * kTypicalCableReportMs;
    state.counters["push_ms"] = pushMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio_to_floor"] = pushMs / floorMs;
    state.counters["link_ms"] = linkMs;
    state.counters["ratio_to_link"] = pushMs / linkMs;
    state.counters["period_ms"] = kPushPeriodMs;
    state.counters["ratio_to_period"] = pushMs / kPushPeriodMs;
}
BENCHMARK(BM_HeadsetLightPush)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vizor

BENCHMARK_MAIN();
