#include "platform/udev_monitor.h"

#include <thread>

#if VIZOR_HAVE_UDEV
#include <libudev.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "logging/log.h"
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace vizor {

#if VIZOR_HAVE_UDEV

struct UdevMonitor::Impl {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    int stopFd = -1;
    std::thread thread;

    // A monitor on the netlink source: events from udevd come after its rules ran (the node's
    // access rights are set); without a running udevd only the kernel's own events come.
    bool openMonitor(bool kernelOnly) {
        if (monitor)
            udev_monitor_unref(monitor);
        const bool udevd = !kernelOnly && ::access("/run/udev/control", F_OK) == 0;
        monitor = udev_monitor_new_from_netlink(context, udevd ? "udev" : "kernel");
        if (monitor && udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) >= 0 &&
            udev_monitor_enable_receiving(monitor) >= 0)
            return true;
        if (monitor)
            udev_monitor_unref(monitor);
        monitor = nullptr;
        return false;
    }

    // The monitor's socket failed: open it again (the udev source, else the kernel's), waiting
    // longer after each failed try, up to a bound. Each wait asks for a discovery pass, as a
    // change may have been missed. False when stop() was called meanwhile.
    bool reopen(const std::function<void()>& onChange) {
        auto wait = std::chrono::milliseconds(100);
        for (int attempt = 0;; ++attempt) {
            pollfd stopped{stopFd, POLLIN, 0};
            if (::poll(&stopped, 1, static_cast<int>(wait.count())) > 0)
                return false;
            const bool ok = openMonitor(attempt % 2 == 1);
            logging::text(ok ? "udev monitor: opened again" : "udev monitor: cannot be opened again, retrying");
            if (onChange)
                onChange();
            if (ok)
                return true;
            wait = std::min(wait * 2, std::chrono::milliseconds(30000));
        }
    }

    void run(const std::function<void()>& onChange) {
        for (;;) {
            pollfd fds[2] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {stopFd, POLLIN, 0}};
            const int ready = ::poll(fds, 2, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready >= 0 && fds[1].revents)
                return;
            // An error of poll itself or of the socket (POLLERR, POLLHUP, POLLNVAL without data)
            // would make every later poll return at once: never loop on it.
            if (ready < 0 || !(fds[0].revents & POLLIN)) {
                logging::text(ready < 0 ? "udev monitor: poll failed, opening the monitor again"
                                          : "udev monitor: socket error, opening the monitor again");
                if (!reopen(onChange))
                    return;
                continue;
            }
            bool changed = false;
            while (udev_device* device = udev_monitor_receive_device(monitor)) {
                changed = true;
                udev_device_unref(device);
            }
            if (changed && onChange)
                onChange();
        }
    }

    void release() {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
        if (stopFd >= 0)
            ::close(stopFd);
        monitor = nullptr;
        context = nullptr;
        stopFd = -1;
    }
};

bool UdevMonitor::available() { return true; }

bool UdevMonitor::start(std::function<void()> onChange) {
    stop();
    auto impl = std::make_unique<Impl>();
    impl->context = udev_new();
    impl->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!impl->context || impl->stopFd < 0 || !impl->openMonitor(false)) {
        impl->release();
        return false;
    }
    Impl* raw = impl.get();
    impl->thread = std::thread([raw, onChange = std::move(onChange)] { raw->run(onChange); });
    impl_ = std::move(impl);
    return true;
}

void UdevMonitor::stop() {
    if (!impl_)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(impl_->stopFd, &one, sizeof one);
    if (impl_->thread.joinable())
        impl_->thread.join();
    impl_->release();
    impl_.reset();
}

#else  // no libudev in this build

struct UdevMonitor::Impl {};

bool UdevMonitor::available() { return false; }

bool UdevMonitor::start(std::function<void()> onChange) {
    (void)onChange;
    return false;
}

void UdevMonitor::stop() {}

#endif

UdevMonitor::UdevMonitor() = default;

UdevMonitor::~UdevMonitor() { stop(); }

bool UdevMonitor::running() const { return impl_ != nullptr; }

}  // namespace vizor
