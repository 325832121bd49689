/*
 * Runs one LightEngine on its own jthread. The engine, the flags and the wakeup count are all
 * guarded by mutex_, and wake_ is notified by edits, activity changes and stop. The loop steps the
 * engine on a fixed stepMs cadence and publishes changed frames to the shared LedFrame. It calls
 * the callback with the lock released, then sleeps until the next step, or without a deadline
 * while inactive or idle.
 */
#include "lighting/light_thread.h"

namespace vizor {
namespace {

// A thread that wakes far behind (a long stall) starts again from now instead of catching up.
constexpr std::chrono::milliseconds kMaxCatchUp{250};

}  // namespace

LightThread::LightThread(EngineKind kind, LedFrame& frame) : frame_(frame), engine_(kind, frame.size()) {}

LightThread::~LightThread() { stop(); }

void LightThread::setFrameChanged(FrameChanged callback) {
    std::lock_guard lock(mutex_);
    frameChanged_ = std::move(callback);
}

void LightThread::start() {
    // Stopping first means a second start joins the previous thread before replacing it.
    stop();
    thread_ = std::jthread([this](std::stop_token stop) { loop(stop); });
}

void LightThread::stop() {
    if (!thread_.joinable())
        return;
    thread_.request_stop();
    wake_.notify_all();
    thread_.join();
}

bool LightThread::running() const { return thread_.joinable(); }

void LightThread::edit(const std::function<void(LightEngine&)>& change) {
    {
        std::lock_guard lock(mutex_);
        change(engine_);
        poked_ = true;
    }
    wake_.notify_all();
}

void LightThread::setActive(bool active) {
    {
        std::lock_guard lock(mutex_);
        if (active_ == active)
            return;
        active_ = active;
        // Another engine may have drawn the frame meanwhile: show this one's again.
        republish_ = active;
        poked_ = true;
    }
    wake_.notify_all();
}

bool LightThread::active() const {
    std::lock_guard lock(mutex_);
    return active_;
}

uint64_t LightThread::wakeups() const {
    std::lock_guard lock(mutex_);
    return wakeups_;
}

void LightThread::loop(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The step length is read once when the loop starts.
    const auto step = std::chrono::milliseconds(engine_.stepMs());
    auto nextStep = Clock::now();
    while (!stop.stop_requested()) {
        if (poked_) {
            poked_ = false;
            // After a long untimed wait, nextStep can lie far in the past; the clamp keeps it at
            // most one step behind. With a 16 ms step and 10 s asleep, a poke then runs about two
            // steps instead of hundreds.
            nextStep = std::max(nextStep, Clock::now() - step);
        }
        bool changed = false;
        if (active_) {
            changed = republish_;
            republish_ = false;
            const auto now = Clock::now();
            // More than 250 ms behind, the loop restarts from now and runs a single step.
            if (now - nextStep > kMaxCatchUp)
                nextStep = now;
            // Catches up missed steps: 48 ms late with a 16 ms step runs four steps, at -48, -32,
            // -16 and 0 ms.
            while (nextStep <= now) {
                changed |= engine_.step();
                nextStep += step;
            }
        }
        // The callback is copied and called unlocked, so it may call edit or setActive without
        // deadlocking; continue re-checks the state before sleeping.
        if (changed && frame_.publish(engine_.frame()) && frameChanged_) {
            const FrameChanged notify = frameChanged_;
            lock.unlock();
            notify();
            lock.lock();
            continue;
        }
        // Sleep to the next step, or until woken when nothing can change.
        if (active_ && !engine_.idle())
            wake_.wait_until(lock, stop, nextStep, [this] { return poked_; });
        else
            wake_.wait(lock, stop, [this] { return poked_; });
        // Counted on every return from a wait: poke, timeout or stop.
        ++wakeups_;
    }
}

}  // namespace vizor
