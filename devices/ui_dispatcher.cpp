/*
 * send() runs a task on the UI thread and blocks the caller until it has run. A shared SendState
 * is used by both the caller and the posted wrapper, and it moves from waiting to running to done,
 * or from waiting to abandoned. If the caller's wait ends by timeout or stop while the task has
 * not started, it marks the state abandoned, and the wrapper later returns without running the
 * task. Once the task has started, the caller waits for it to finish.
 */
#include "devices/ui_dispatcher.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace vizor {
namespace {

struct SendState {
    enum class Phase { waiting, running, done, abandoned };
    std::mutex mutex;
    std::condition_variable_any changed;
    Phase phase = Phase::waiting;
};

}  // namespace

bool UiDispatcher::send(Task task, std::stop_token stop, Millis timeout) {
    if (onUiThread()) {
        task();
        return true;
    }
    // Shared ownership keeps the state alive for a wrapper that runs after send has already
    // returned false.
    auto state = std::make_shared<SendState>();
    post([state, task = std::move(task)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->phase == SendState::Phase::abandoned)
                return;
            state->phase = SendState::Phase::running;
        }
        task();
        {
            std::lock_guard lock(state->mutex);
            state->phase = SendState::Phase::done;
        }
        state->changed.notify_all();
    });
    std::unique_lock lock(state->mutex);
    state->changed.wait_for(lock, stop, timeout, [&] { return state->phase == SendState::Phase::done; });
    // The wrapper leaves waiting only under this same mutex, so exactly one side wins: either the
    // caller abandons the task or the task runs.
    if (state->phase == SendState::Phase::waiting) {
        state->phase = SendState::Phase::abandoned;
        return false;
    }
    // Already running on the UI thread: it finishes its (short) work; wait for that.
    state->changed.wait(lock, [&] { return state->phase == SendState::Phase::done; });
    return true;
}

}  // namespace vizor
