#pragma once
// The device logic's way to the UI thread, over Qt's event loop: posted calls become queued
// invocations and (owner, id) timers become single-shot QTimers. Create it on the UI thread.

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <utility>

#include "devices/ui_dispatcher.h"

namespace vizor {

class QtUiDispatcher : public UiDispatcher {
public:
    QtUiDispatcher();
    ~QtUiDispatcher() override;

    void post(Task task) override;
    bool onUiThread() const override;
    void setTimer(const void* owner, int id, Millis delay, Task task) override;
    void killTimer(const void* owner, int id) override;
    void killTimers(const void* owner) override;
    bool timerArmed(const void* owner, int id) const override;

private:
    using Key = std::pair<const void*, int>;
    struct Armed {
        std::unique_ptr<QTimer> timer;
        Task task;
    };

    QObject context_;  // lives on the UI thread: queued calls run there
    std::map<Key, Armed> timers_;
};

}  // namespace vizor
