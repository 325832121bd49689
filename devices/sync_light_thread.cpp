/*
 * Runs one SyncLightEngine on its own jthread and sends its value to every device that currently
 * follows the synchronised light. follow() and forgetDevices() replace the effect and device list
 * in Shared under its mutex, set poked and notify. Devices reach the thread only through wakers
 * that call Shared::poke. The loop holds the mutex except while it waits. On each pass it steps
 * the engine up to the present, hands the value to the followers, then sleeps until the next step,
 * or without a timeout when nothing can change.
 */
#include "devices/sync_light_thread.h"

#include <chrono>

#include "devices/device_log.h"
#include "devices/usb_device.h"

namespace vizor {
namespace {

using Clock = std::chrono::steady_clock;
// A thread that wakes far behind (a long stall) starts again from now instead of catching up.
constexpr std::chrono::milliseconds kMaxCatchUp{250};

}  // namespace

// What the thread and the devices' wakers share: it outlives this object while a device still
// holds a waker.
struct SynchronisedLightThread::Shared {
    std::mutex mutex;
    std::condition_variable_any wake;
    bool poked = false;
    bool hasEffect = false;
    SyncLightEngine engine;
    std::vector<CPellwickUSBDevice*> devices;
    uint64_t wakeups = 0;

    // The flag is set under the mutex and is what every wait's predicate checks, so a poke that
    // lands before the thread starts waiting is still seen. Notifying after the lock is released
    // lets the woken thread take the mutex at once.
    void poke() {
        {
            std::lock_guard lock(mutex);
            poked = true;
        }
        wake.notify_all();
    }
};

SynchronisedLightThread::SynchronisedLightThread() : shared_(std::make_shared<Shared>()) {}

SynchronisedLightThread::~SynchronisedLightThread() { stop(); }

void SynchronisedLightThread::start() {
    std::lock_guard life(lifeMutex_);
    if (thread_.joinable())
        return;
    // The jthread passes its stop token to loop; the token-aware waits there return as soon as a
    // stop is requested.
    thread_ = std::jthread([this](std::stop_token stop) { loop(stop); });
}

void SynchronisedLightThread::stop() {
    std::lock_guard life(lifeMutex_);
    if (!thread_.joinable())
        return;
    thread_.request_stop();
    shared_->wake.notify_all();
    thread_.join();
    deviceLog("同步灯光线程设定退出");
}

bool SynchronisedLightThread::running() const {
    std::lock_guard life(lifeMutex_);
    return thread_.joinable();
}

void SynchronisedLightThread::follow(const SynchronisedLight& light, const std::vector<CPellwickUSBDevice*>& devices) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->engine.setSettings(light.effect, LightSettings::from(light.parameters));
        shared_->hasEffect = true;
        shared_->devices = devices;
        shared_->poked = true;
    }
    for (CPellwickUSBDevice* device : devices)
        device->setSyncLightWaker([shared = shared_] { shared->poke(); });
    shared_->wake.notify_all();
}

void SynchronisedLightThread::forgetDevices() {
    std::vector<CPellwickUSBDevice*> devices;
    {
        std::lock_guard lock(shared_->mutex);
        // Swapping empties the shared list, so from its next pass the thread draws none of these
        // devices; their wakers are then cleared outside the lock.
        devices.swap(shared_->devices);
        shared_->hasEffect = false;
        shared_->poked = true;
    }
    for (CPellwickUSBDevice* device : devices)
        device->setSyncLightWaker({});
    shared_->wake.notify_all();
}

uint64_t SynchronisedLightThread::wakeups() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->wakeups;
}

void SynchronisedLightThread::loop(std::stop_token stop) {
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    const auto step = std::chrono::milliseconds(SyncLightEngine::kStepMs);
    auto nextStep = Clock::now();
    std::vector<CPellwickUSBDevice*> followers;
    while (!stop.stop_requested()) {
        if (s.poked) {
            s.poked = false;
            // A poke pulls nextStep up to at most one step behind now, so a long untimed sleep
            // does not count as elapsed time. A nextStep still in the future, after an early wake,
            // is kept, so no extra step runs.
            nextStep = std::max(nextStep, Clock::now() - step);
        }
        followers.clear();
        if (s.hasEffect)
            for (CPellwickUSBDevice* device : s.devices)
                if (device->followsSyncLight())
                    followers.push_back(device);
        if (!followers.empty()) {
            const auto now = Clock::now();
            // Lagging more than kMaxCatchUp resets nextStep to now, so exactly one step runs: with
            // 20 ms steps, a 1 s stall gives 1 step instead of 50.
            if (now - nextStep > kMaxCatchUp)
                nextStep = now;
            // Runs one engine step per elapsed step length: 60 ms late with 20 ms steps gives
            // three steps, and nextStep ends just past now.
            while (nextStep <= now) {
                s.engine.step();
                nextStep += step;
            }
            // Every follower gets the value, also one whose picture was just shown again;
            // an unchanged frame is not published again.
            for (CPellwickUSBDevice* device : followers)
                device->showSyncLight(s.engine.value());
        }
        // A timed wait is used only while followers exist and the engine can still change.
        // Otherwise the thread sleeps until poked or stopped. Either wait releases the mutex, and
        // that is the only time follow() or forgetDevices() can get in.
        if (!followers.empty() && !s.engine.idle())
            s.wake.wait_until(lock, stop, nextStep, [&s] { return s.poked; });
        else
            s.wake.wait(lock, stop, [&s] { return s.poked; });
        // Counted on every return from a wait: pokes, timeouts and the final stop alike.
        ++s.wakeups;
    }
}

}  // namespace vizor
