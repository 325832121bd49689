#pragma once
// A small UI-thread event loop for programs and tests without a GUI: posted tasks and timers,
// on the real clock or on a manual clock that tests move forward themselves.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "devices/ui_dispatcher.h"

namespace vizor {

class EventLoop : public UiDispatcher {
public:
    enum class Clock { real, manual };
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit EventLoop(Clock clock = Clock::real);

    // The UI thread is the constructing thread unless rebound here.
    void bindToCurrentThread();

    void post(Task task) override;
    bool onUiThread() const override;
    void setTimer(const void* owner, int id, Millis delay, Task task) override;
    void killTimer(const void* owner, int id) override;
    void killTimers(const void* owner) override;
    bool timerArmed(const void* owner, int id) const override;

    TimePoint now() const;

    // Runs posted tasks and due timers until none is ready. Returns how many ran.
    size_t runReady();
    // Runs work as it becomes ready until `done` holds or `timeout` (real time) has passed.
    // On the manual clock timers fire only through advance(). Returns done().
    bool runUntil(const std::function<bool()>& done, Millis timeout);
    // Real clock: runs work for this long. Manual clock: same as advance().
    void runFor(Millis duration);
    // Manual clock: moves time forward, firing the timers due on the way in order.
    void advance(Millis by);

private:
    struct Timer {
        TimePoint due;
        uint64_t order;
        Task task;
    };
    using Key = std::pair<const void*, int>;

    bool takeReady(Task& task);
    bool nextTimerDue(TimePoint& due) const;

    const Clock clock_;
    std::thread::id uiThread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> posted_;
    std::map<Key, Timer> timers_;
    TimePoint manualNow_{};
    uint64_t timerOrder_ = 0;
};

}  // namespace vizor
