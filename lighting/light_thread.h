#pragma once
// One device's light thread: runs its light engine in real time and publishes each changed
// frame. It sleeps until the engine's next step, and for good while nothing can change (an
// idle effect, nothing shown, or another engine drives the device), until an edit, a trigger,
// or the picture shown again wakes it. Stopping is bounded: the wait is interrupted at once.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "lighting/led_frame.h"
#include "lighting/light_engine.h"

namespace vizor {

class LightThread {
public:
    using Clock = std::chrono::steady_clock;
    // Called on the light thread after a publish that changed the frame.
    using FrameChanged = std::function<void()>;

    LightThread(EngineKind kind, LedFrame& frame);
    ~LightThread();
    LightThread(const LightThread&) = delete;
    LightThread& operator=(const LightThread&) = delete;

    void setFrameChanged(FrameChanged callback);
    void start();
    void stop();
    bool running() const;

    // Changes the engine under the thread's lock and wakes it.
    void edit(const std::function<void(LightEngine&)>& change);
    // Whether the engine should run at all: the picture is shown or a stream needs frames,
    // and the device's own effect is followed (not the synchronised one).
    void setActive(bool active);
    bool active() const;

    // How many times the thread woke up since it started (benchmarks and tests).
    uint64_t wakeups() const;

private:
    void loop(std::stop_token stop);

    LedFrame& frame_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    LightEngine engine_;
    FrameChanged frameChanged_;
    bool active_ = true;
    bool poked_ = false;
    bool republish_ = false;
    uint64_t wakeups_ = 0;
    std::jthread thread_;
};

}  // namespace vizor
