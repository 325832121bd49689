// Fault soak: the mouse's sequences (connect, reload, every edit kind) over the simulator on the
// cable and through the receiver, with faults injected before a share of the operations: lost,
// late, wrong-code and error replies, and the mouse unplugged in the middle of a transfer (then
// plugged in again). Counted: exchanges (command packets the mouse received), faults, operations
// that outlived the channel's own bounds, profiles damaged, and after the suite's next successful
// read the fields where the mouse's record and the profile on disk differ. A crash ends the
// program. VIZOR_SOAK_EXCHANGES sets the number of exchanges per link (default 50000).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/mouse_config_record.h"
#include "devices/mouse_device.h"
#include "devices/mouse_edits.h"
#include "devices/stored_mouse_profile.h"
#include "profiles/json_file_store.h"
#include "profiles/profile_store.h"
#include "sim/simulator.h"
#include "source_data_dir.h"
#include "logging/log.h"

namespace vizor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The channel's own bounds per exchange: the write and two reads, each at most the link's
// limit (1 s on the cable; 5 s through the receiver for logged commands).
constexpr auto kCableExchangeBound = 3s;
constexpr auto kReceiverExchangeBound = 11s;
constexpr double kFaultShare = 0.03;

size_t exchangesPerLink() {
    const char* text = std::getenv("VIZOR_SOAK_EXCHANGES");
    return text ? std::strtoull(text, nullptr, 10) : 50000;
}

struct Soak {
    SimModel model;
    std::shared_ptr<Simulator> sim = std::make_shared<Simulator>();
    EventLoop loop{EventLoop::Clock::manual};
    std::string folder;
    std::unique_ptr<DeviceManager> manager;
    std::mt19937 random{12345};

    size_t exchanges = 0, faults = 0, overBound = 0, operations = 0, replugs = 0;

    explicit Soak(SimModel m) : model(m) {
        logging::off();
        folder = (fs::temp_directory_path() / ("vizor-soak-" + std::to_string(::getpid()) + "-" +
                                                std::to_string(static_cast<int>(m))))
                     .string() + "/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string data = std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/";
        manager = std::make_unique<DeviceManager>(
            sim, loop, [this, data](int type, std::shared_ptr<HidBackend> b, UiDispatcher& ui) -> std::unique_ptr<CPellwickUSBDevice> {
                if (type != 0)
                    return std::make_unique<CPellwickUSBDevice>(std::move(b), ui);
                return std::make_unique<CPellwickMouseDevice>(std::move(b), ui,
                                                              std::make_unique<StoredMouseProfile>(folder, data));
            });
        sim->setPlugged({model});
        manager->startDiscovery();
        arrive();
    }
    ~Soak() {
        manager.reset();
        fs::remove_all(folder);
    }

    CPellwickMouseDevice* mouse() const { return manager->mouse(); }
    bool shown() const { return mouse() && mouse()->listEntry() && mouse()->listEntry()->visible(); }

    // Runs the UI thread's work until `done` (real time, bounded), as the device manager needs.
    bool settle(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + 20s;
        while (!loop.runUntil(done, 5ms))
            if (Clock::now() > deadline)
                return false;
        return true;
    }
    void arrive() {
        // Through the receiver the entry shows only once the mouse answered (after the connect
        // timer): wait for the opened link instead.
        settle([&] { return mouse() && mouse()->connected(); });
        loop.advance(3000ms);  // the connect timer, and the receiver's link probe
        settle([&] { return true; });
    }
    void replug() {
        ++replugs;
        sim->unplug(model);
        settle([&] { return !shown(); });
        sim->clearFaults();
        sim->plug(model);
        arrive();
    }

    void injectFault() {
        SimFault fault;
        const int pick = std::uniform_int_distribution<int>(0, 99)(random);
        // Lost and late replies cost the channel's full wait: a small share of them.
        if (pick < 4) {
            fault.kind = SimFault::Kind::lostReply;
        } else if (pick < 10) {
            fault.kind = SimFault::Kind::lateReply;
            fault.delayMs = 30;
        } else if (pick < 40) {
            fault.kind = SimFault::Kind::wrongCode;
            fault.rightFollows = pick % 2 == 0;
        } else if (pick < 60) {
            fault.kind = SimFault::Kind::statusFF;
        } else if (pick < 80) {
            fault.kind = SimFault::Kind::statusFE;
        } else {
            fault.kind = SimFault::Kind::unplugAfter;
            fault.packets = std::uniform_int_distribution<int>(0, 6)(random);
        }
        sim->injectFault(model, fault);
        ++faults;
    }

    void edit(CPellwickMouseDevice& m) {
        const int kind = std::uniform_int_distribution<int>(0, 5)(random);
        const int stage = std::uniform_int_distribution<int>(0, kMouseStageCount - 1)(random);
        switch (kind) {
        case 0:
            m.releaseDpiSlider(stage, std::uniform_int_distribution<int>(100, 26000)(random));
            break;
        case 1:
            m.confirmDpiEdit(stage, std::uniform_int_distribution<int>(100, 26000)(random));
            break;
        case 2:
            m.setStageEnabled(stage, std::uniform_int_distribution<int>(0, 1)(random) == 1);
            break;
        case 3:
            m.selectStage(stage);
            break;
        case 4:
            m.setStageColour(stage, uint8_t(random()), uint8_t(random()), uint8_t(random()));
            break;
        default: {
            const auto edits = mouseSettingEdits();
            const MouseSettingEdit& e = edits[std::uniform_int_distribution<size_t>(0, edits.size() - 1)(random)];
            m.editSetting(e.setting, std::uniform_int_distribution<int>(0, std::min(e.maxValue, 6))(random));
        }
        }
    }

    void operation() {
        ++operations;
        if (std::uniform_real_distribution<double>(0, 1)(random) < kFaultShare)
            injectFault();
        sim->clearRecords();
        const auto start = Clock::now();
        CPellwickMouseDevice* m = mouse();
        const int pick = std::uniform_int_distribution<int>(0, 99)(random);
        if (!m || !shown() || pick == 0) {
            replug();
        } else if (pick < 10) {
            m->reloadFromDevice();
        } else {
            edit(*m);
        }
        const auto took = Clock::now() - start;
        const size_t sent = sim->commandPackets(model).size();
        exchanges += sent;
        const auto bound = (model == SimModel::mouseReceiver ? kReceiverExchangeBound : kCableExchangeBound) *
                               static_cast<long>(std::max<size_t>(sent, 1)) + 25s;  // replug: discovery and waits
        if (took > bound)
            ++overBound;
        // A mouse that went away mid-transfer is seen gone and comes back.
        settle([&] { return true; });
        if (!shown())
            replug();
    }

    // After the faults stop: the suite's next successful read, then the profile on disk against
    // the mouse's record, field by field.
    size_t differingFields() {
        sim->clearFaults();
        if (!shown())
            replug();
        mouse()->reloadFromDevice();
        if (!mouse()->configurationRead())
            return size_t(-1);
        const std::vector<uint8_t> config = sim->memory(model == SimModel::mouseReceiver ? SimModel::mouseCable : model,
                                                        SimArea::config);
        const int slot = mouse()->state().deviceProfileSlot;
        MouseConfigRecord record{};
        std::copy_n(config.begin() + static_cast<long>(size_t(std::max(slot, 0)) * kMouseRecordStride), record.size(),
                    record.begin());
        MouseWorkingState device;
        decodeMouseRecord(record, slot, {}, device);
        StoredMouseProfile onDisk(folder, std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/");
        size_t differ = 0;
        const auto stages = onDisk.dpiStages();
        for (size_t i = 0; i < device.stages.size(); ++i)
            differ += i >= stages.size() || !(stages[i] == device.stages[i]);
        differ += onDisk.activeStage() != device.activeStage;
        // The settings the record carries (debounce is not among them: it stays in the profile).
        for (MouseSetting s : {MouseSetting::pollingRate, MouseSetting::keyDelay, MouseSetting::dormancy,
                               MouseSetting::motionSync, MouseSetting::liftOffHeight, MouseSetting::linearCalibration,
                               MouseSetting::rippleControl})
            differ += onDisk.settings().get(s) != device.settings.get(s);
        return differ;
    }

    // The profile folder still holds a usable list and a whole document.
    size_t damagedProfiles() {
        JsonFileStore files;
        const Json::Value list = files.readJsonFile(folder + kProfileListFile);
        size_t damaged = list["profilelist"].isArray() && list["profilelist"].size() > 0 ? 0 : 1;
        for (const auto& entry : list["profilelist"]) {
            const Json::Value doc = files.readJsonFile(folder + entry["profileUUID"].asString() + kProfileExtension);
            damaged += doc["Device"][0]["KeyList"].isArray() ? 0 : 1;
        }
        return damaged;
    }
};

void faultSoak(benchmark::State& state, SimModel model) {
    const size_t target = exchangesPerLink();
    for (auto _ : state) {
        Soak soak(model);
        while (soak.exchanges < target)
            soak.operation();
        state.counters["exchanges"] = double(soak.exchanges);
        state.counters["operations"] = double(soak.operations);
        state.counters["faults"] = double(soak.faults);
        state.counters["replugs"] = double(soak.replugs);
        state.counters["over_bound"] = double(soak.overBound);
        state.counters["profiles_damaged"] = double(soak.damagedProfiles());
        state.counters["fields_differing"] = double(soak.differingFields());
        state.counters["crashes"] = 0;  // a crash would have ended the program
    }
}

void BM_FaultSoakOnCable(benchmark::State& state) { faultSoak(state, SimModel::mouseCable); }
void BM_FaultSoakThroughReceiver(benchmark::State& state) { faultSoak(state, SimModel::mouseReceiver); }
BENCHMARK(BM_FaultSoakOnCable)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FaultSoakThroughReceiver)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vizor

BENCHMARK_MAIN();
