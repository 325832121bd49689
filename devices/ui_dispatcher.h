#pragma once
// How device logic reaches the UI thread without knowing the UI toolkit: posted calls, calls
// that wait until the UI thread has run them, and timers keyed by (owner, id). The GUI
// implements it over its event loop; the command line and the tests use EventLoop.

#include <chrono>
#include <functional>
#include <stop_token>

namespace vizor {

class UiDispatcher {
public:
    using Task = std::function<void()>;
    using Millis = std::chrono::milliseconds;

    virtual ~UiDispatcher() = default;

    // Runs `task` on the UI thread later. Callable from any thread.
    virtual void post(Task task) = 0;
    // True on the thread that runs posted tasks and timers.
    virtual bool onUiThread() const = 0;
    // (Re)arms the timer (owner, id): `task` runs once on the UI thread after `delay`.
    // Arming an armed timer replaces it. UI thread only.
    virtual void setTimer(const void* owner, int id, Millis delay, Task task) = 0;
    virtual void killTimer(const void* owner, int id) = 0;
    virtual void killTimers(const void* owner) = 0;
    virtual bool timerArmed(const void* owner, int id) const = 0;

    // Runs `task` on the UI thread and waits until it has run, at most `timeout` and only until
    // `stop` is requested. Returns whether it ran; a task given up on is never run afterwards.
    // On the UI thread itself the task runs at once.
    bool send(Task task, std::stop_token stop, Millis timeout);
};

}  // namespace vizor
