#pragma once
// The synchronised-light thread: after same mode, one engine drives the pictures of every
// device that follows it (connected, light sync flag set), so they all show the same colour in
// step; those devices' own light threads rest meanwhile. It sleeps until its next step, and for
// good while no follower's picture is shown or the effect cannot change (static, off), until
// same mode is applied again, a follower's picture is shown again, or it is stopped (bounded:
// the wait is interrupted at once).

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "devices/same_mode.h"
#include "lighting/sync_light_engine.h"

namespace vizor {

class CPellwickUSBDevice;

class SynchronisedLightThread {
public:
    SynchronisedLightThread();
    ~SynchronisedLightThread();
    SynchronisedLightThread(const SynchronisedLightThread&) = delete;
    SynchronisedLightThread& operator=(const SynchronisedLightThread&) = delete;

    // Safe from any thread; stop() may be called more than once.
    void start();
    void stop();
    bool running() const;

    // Same mode's outcome on the UI thread: the shared effect restarts on `devices` (those of
    // them that follow it); they wake the thread when their picture is shown again.
    // Stop the thread before the devices go.
    void follow(const SynchronisedLight& light, const std::vector<CPellwickUSBDevice*>& devices);
    // Ends the link to the devices (before they go).
    void forgetDevices();

    // How many times the thread woke up since it started (benchmarks and tests).
    uint64_t wakeups() const;

private:
    struct Shared;
    void loop(std::stop_token stop);

    std::shared_ptr<Shared> shared_;
    mutable std::mutex lifeMutex_;
    std::jthread thread_;
};

}  // namespace vizor
