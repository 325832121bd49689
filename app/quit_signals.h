#pragma once
// Ends the program in order when the session asks it to (SIGTERM, SIGINT, SIGHUP): the handler
// only wakes the event loop, which then runs `quit` like the tray's "exit".

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace vizor {

class QuitSignals : public QObject {
public:
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vizor
