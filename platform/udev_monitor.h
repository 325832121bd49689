#pragma once
// Tells when the kernel adds or removes a hidraw node, through a libudev monitor read on a
// thread of its own (blocked in poll(2) until an event comes or stop() is called).

#include <functional>
#include <memory>

namespace vizor {

class UdevMonitor {
public:
    UdevMonitor();
    ~UdevMonitor();
    UdevMonitor(const UdevMonitor&) = delete;
    UdevMonitor& operator=(const UdevMonitor&) = delete;

    // False when udev is not available here (no libudev, no netlink socket): poll instead.
    // `onChange` runs on the monitor's thread after each hidraw add or remove.
    bool start(std::function<void()> onChange);
    // Returns once the thread has ended. Safe when not started.
    void stop();
    bool running() const;

    // Whether this build can watch udev at all.
    static bool available();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vizor
