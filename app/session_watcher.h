#pragma once
// Tells when the computer goes to sleep and wakes up, from the login manager's PrepareForSleep
// signal on the system bus. Without a system bus (containers, tests) nothing is ever reported.

#include <QObject>

namespace vizor {

class SessionWatcher : public QObject {
    Q_OBJECT
public:
    explicit SessionWatcher(QObject* parent = nullptr);
    bool isWatching() const { return watching_; }

signals:
    void suspending();
    void resumed();

private slots:
    void onPrepareForSleep(bool goingToSleep);

private:
    bool watching_ = false;
};

}  // namespace vizor
