#pragma once
// A device manager on the simulator, driven from the test thread as its UI thread. Timers run on
// a manual clock: tests move time forward instead of sleeping.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/keyboard_device.h"
#include "devices/mouse_config_record.h"
#include "devices/mouse_device.h"
#include "devices/mouse_profile.h"
#include "devices/mousepad_device.h"
#include "sim/simulator.h"

namespace vizor::testing {

using namespace std::chrono_literals;

class DeviceRig {
public:
    explicit DeviceRig(std::shared_ptr<HidBackend> backend = nullptr)
        : sim(std::make_shared<Simulator>()), loop(EventLoop::Clock::manual) {
        auto used = backend ? backend : std::static_pointer_cast<HidBackend>(sim);
        manager = std::make_unique<DeviceManager>(
            used, loop, [this](int type, std::shared_ptr<HidBackend> b, UiDispatcher& ui) -> std::unique_ptr<CPellwickUSBDevice> {
                if (type == 2) {
                    EffectCatalogue catalogue;
                    catalogue.setEntries(std::vector<std::string>(9), std::vector<bool>(9, true),
                                         {0, 1, 2, 3, 4, 5, 6, 7, 8});
                    auto p = std::make_unique<MemoryLightProfile>(catalogue);
                    padProfile = p.get();
                    return std::make_unique<CPellwickMousePadDevice>(std::move(b), ui, std::move(p));
                }
                if (type == 1) {
                    auto p = std::make_unique<MemoryKeyboardProfile>();
                    keyboardProfile = p.get();
                    return std::make_unique<CPellwickKeyboardDevice>(std::move(b), ui, std::move(p));
                }
                if (type != 0)
                    return std::make_unique<CPellwickUSBDevice>(std::move(b), ui);
                auto p = std::make_unique<MemoryMouseProfile>();
                p->setFolders(deviceFolder, dataFolder);
                profile = p.get();
                return std::make_unique<CPellwickMouseDevice>(std::move(b), ui, std::move(p));
            });
    }
    ~DeviceRig() { manager.reset(); }

    void start(const std::vector<SimModel>& plugged) {
        sim->setPlugged(plugged);
        manager->startDiscovery();
    }
    // Runs the UI thread's work until `done` holds (at most 5 s of real time). `done` may wait on
    // another thread's progress that posts nothing, so it is looked at every few milliseconds too.
    bool settle(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!loop.runUntil(done, 5ms))
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        return true;
    }
    // Waits for the discovery thread to be idle and runs what it delivered.
    void settleDiscovery() {
        for (int round = 0; round < 2; ++round) {
            const uint64_t seen = manager->discovery()->passes();
            manager->discovery()->wake();
            settle([&] { return manager->discovery()->passes() > seen; });
        }
        // A wake that came during a pass brings one more pass: settled once the count holds still.
        uint64_t last = manager->discovery()->passes();
        for (int i = 0; i < 50; ++i) {
            loop.runUntil([] { return false; }, std::chrono::milliseconds(100));
            const uint64_t now = manager->discovery()->passes();
            if (now == last)
                break;
            last = now;
        }
    }
    void advance(std::chrono::milliseconds by) { loop.advance(by); }

    CPellwickMouseDevice* mouse() const { return manager->mouse(); }
    CPellwickKeyboardDevice* keyboard() const {
        return dynamic_cast<CPellwickKeyboardDevice*>(manager->deviceOfType(1));
    }
    CPellwickMousePadDevice* pad() const {
        return dynamic_cast<CPellwickMousePadDevice*>(manager->deviceOfType(2));
    }
    DeviceListEntry* mouseEntry() const { return mouse() ? mouse()->listEntry() : nullptr; }
    bool mouseShown() const { return mouseEntry() && mouseEntry()->visible(); }

    // The mouse's record in slot `slot` as the simulated mouse holds it.
    MouseConfigRecord simRecord(size_t slot = 0) const {
        const std::vector<uint8_t> config = sim->memory(SimModel::mouseCable, SimArea::config);
        MouseConfigRecord r{};
        std::copy_n(config.begin() + static_cast<long>(slot * kMouseRecordStride), r.size(), r.begin());
        return r;
    }
    size_t commandCount(SimModel model, uint8_t code) const {
        size_t n = 0;
        for (const auto& p : sim->commandPackets(model))
            n += p.size() > 3 && p[3] == code ? 1 : 0;
        return n;
    }

    std::shared_ptr<Simulator> sim;
    EventLoop loop;
    std::unique_ptr<DeviceManager> manager;
    MemoryMouseProfile* profile = nullptr;
    // Folders the mouse's profile names (macros, recoil patterns); set before start().
    std::string deviceFolder, dataFolder;
    MemoryLightProfile* padProfile = nullptr;
    MemoryKeyboardProfile* keyboardProfile = nullptr;
};

}  // namespace vizor::testing
