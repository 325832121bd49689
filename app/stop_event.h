#pragma once
// A manual-reset event: once set it stays set, and every wait on it returns at once.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vizor {

class StopEvent {
public:
    void set() {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    bool isSet() const {
        std::lock_guard lock(mutex_);
        return set_;
    }
    // True when the event is (or becomes) set within `timeout`.
    bool waitFor(std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return set_; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_ = false;
};

}  // namespace vizor
