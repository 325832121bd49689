/*
 * A task queue with keyed timers, driven from the UI thread, running on either the real steady
 * clock or a manual clock that advance() moves. post() may come from any thread. takeReady runs
 * every posted task before any timer, then the due timer with the earliest due time, breaking ties
 * by the order the timers were armed. A timer is keyed by (owner, id), so arming the same key
 * again replaces the pending timer. The mutex is released while a task runs, so tasks may post or
 * arm timers themselves.
 */
#include "devices/event_loop.h"

namespace vizor {

// The constructing thread counts as the UI thread until bindToCurrentThread moves it.
EventLoop::EventLoop(Clock clock) : clock_(clock), uiThread_(std::this_thread::get_id()) {}

void EventLoop::bindToCurrentThread() {
    std::lock_guard lock(mutex_);
    uiThread_ = std::this_thread::get_id();
}

void EventLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    wake_.notify_all();
}

bool EventLoop::onUiThread() const {
    std::lock_guard lock(mutex_);
    return uiThread_ == std::this_thread::get_id();
}

EventLoop::TimePoint EventLoop::now() const {
    if (clock_ == Clock::real)
        return std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    return manualNow_;
}

void EventLoop::setTimer(const void* owner, int id, Millis delay, Task task) {
    // On the manual clock now() takes the mutex itself, so due is computed before locking.
    const TimePoint due = now() + delay;
    {
        std::lock_guard lock(mutex_);
        // Re-arming gets a fresh order number, so it ranks after timers armed earlier with the
        // same due time.
        timers_[{owner, id}] = Timer{due, timerOrder_++, std::move(task)};
    }
    wake_.notify_all();
}

void EventLoop::killTimer(const void* owner, int id) {
    std::lock_guard lock(mutex_);
    timers_.erase({owner, id});
}

void EventLoop::killTimers(const void* owner) {
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end();)
        it = it->first.first == owner ? timers_.erase(it) : std::next(it);
}

bool EventLoop::timerArmed(const void* owner, int id) const {
    std::lock_guard lock(mutex_);
    return timers_.count({owner, id}) != 0;
}

// Reads timers_ without locking; every caller already holds mutex_. When no timer is armed, due is
// left untouched and the function returns false.
bool EventLoop::nextTimerDue(TimePoint& due) const {
    bool any = false;
    for (const auto& [key, timer] : timers_) {
        if (!any || timer.due < due)
            due = timer.due;
        any = true;
    }
    return any;
}

// Example: at time 12, timers due at 10 with order 5 and at 10 with order 2 are both ready; the
// order 2 timer runs first.
bool EventLoop::takeReady(Task& task) {
    const TimePoint current = now();
    std::lock_guard lock(mutex_);
    if (!posted_.empty()) {
        task = std::move(posted_.front());
        posted_.pop_front();
        return true;
    }
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due > current)
            continue;
        if (best == timers_.end() || it->second.due < best->second.due ||
            (it->second.due == best->second.due && it->second.order < best->second.order))
            best = it;
    }
    if (best == timers_.end())
        return false;
    // Timers fire once: the entry is erased when taken.
    task = std::move(best->second.task);
    timers_.erase(best);
    return true;
}

size_t EventLoop::runReady() {
    size_t count = 0;
    Task task;
    // Tasks posted or armed by a running task are picked up in the same pass if they are ready.
    while (takeReady(task)) {
        task();
        ++count;
    }
    return count;
}

bool EventLoop::runUntil(const std::function<bool()>& done, Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Task task;
    for (;;) {
        // The condition is looked at after every task: a caller that starts listening once
        // something appears must not miss what the next ready task announces.
        if (done())
            return true;
        while (takeReady(task)) {
            task();
            if (done())
                return true;
        }
        // Sleeps until the deadline or the next real timer, and wakes early on a post. On the
        // manual clock timers never become due by waiting.
        std::unique_lock lock(mutex_);
        auto wakeAt = deadline;
        TimePoint due;
        if (clock_ == Clock::real && nextTimerDue(due) && due < wakeAt)
            wakeAt = due;
        if (posted_.empty())
            wake_.wait_until(lock, wakeAt, [&] { return !posted_.empty(); });
        // Once the deadline has passed with nothing posted, one final pass runs, and its result
        // decides.
        if (std::chrono::steady_clock::now() >= deadline && posted_.empty()) {
            lock.unlock();
            runReady();
            return done();
        }
    }
}

void EventLoop::runFor(Millis duration) {
    // The manual clock jumps forward instead of waiting.
    if (clock_ == Clock::manual) {
        advance(duration);
        return;
    }
    runUntil([] { return false; }, duration);
}

void EventLoop::advance(Millis by) {
    runReady();
    TimePoint target;
    {
        std::lock_guard lock(mutex_);
        target = manualNow_ + by;
    }
    for (;;) {
        TimePoint due;
        {
            std::lock_guard lock(mutex_);
            // Time steps to each due timer in turn, so each task sees now() at its own due time.
            // Example: advancing 100 from 0 with timers at 30 and 80 sets the time to 30, runs
            // that timer, then 80, then 100.
            if (!nextTimerDue(due) || due > target) {
                manualNow_ = target;
                break;
            }
            // Overdue timers never move time backward.
            if (due > manualNow_)
                manualNow_ = due;
        }
        runReady();
    }
    runReady();
}

}  // namespace vizor
