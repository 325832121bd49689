/*
 * Carries tasks and timers to the UI thread through context_, a QObject that lives on that thread.
 * Timers are kept per (owner, id) and reused: arming one again replaces its task and restarts the
 * countdown, while killing one only stops it.
 */
#include "app/qt_ui_dispatcher.h"

#include <QThread>

namespace vizor {

QtUiDispatcher::QtUiDispatcher() = default;

QtUiDispatcher::~QtUiDispatcher() {
    for (auto& [key, armed] : timers_)
        armed.timer->stop();
}

void QtUiDispatcher::post(Task task) {
    // The call is queued even from the UI thread, so the task runs on a later pass of the event
    // loop and never inside its caller.
    QMetaObject::invokeMethod(&context_, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

bool QtUiDispatcher::onUiThread() const { return QThread::currentThread() == context_.thread(); }

void QtUiDispatcher::setTimer(const void* owner, int id, Millis delay, Task task) {
    const Key key{owner, id};
    // operator[] creates the entry on first use, and later calls for the same key reuse its timer.
    Armed& armed = timers_[key];
    if (!armed.timer) {
        armed.timer = std::make_unique<QTimer>();
        armed.timer->setSingleShot(true);
        // The task may arm this very timer again: run a copy, never the stored one.
        QObject::connect(armed.timer.get(), &QTimer::timeout, &context_, [this, key] {
            auto it = timers_.find(key);
            if (it == timers_.end())
                return;
            const Task run = it->second.task;
            run();
        });
    }
    armed.task = std::move(task);
    // Starting a timer that is already running begins the full delay again.
    armed.timer->start(static_cast<int>(delay.count()));
}

void QtUiDispatcher::killTimer(const void* owner, int id) {
    auto it = timers_.find({owner, id});
    // The entry stays in the map, so a later setTimer reuses this timer.
    if (it != timers_.end())
        it->second.timer->stop();
}

void QtUiDispatcher::killTimers(const void* owner) {
    for (auto& [key, armed] : timers_)
        if (key.first == owner)
            armed.timer->stop();
}

bool QtUiDispatcher::timerArmed(const void* owner, int id) const {
    auto it = timers_.find({owner, id});
    return it != timers_.end() && it->second.timer->isActive();
}

}  // namespace vizor
