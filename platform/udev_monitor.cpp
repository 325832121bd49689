#include "platform/udev_monitor.h"

#include <thread>

#if VIZOR_HAVE_UDEV
#include <libudev.h>
#include <poll.h>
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

    void run(const std::function<void()>& onChange) {
        pollfd fds[2] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {stopFd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0)
                continue;  // EINTR
            if (fds[1].revents)
                return;
            if (!(fds[0].revents & POLLIN))
                continue;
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
    // Events from udevd come after its rules ran (the node's access rights are set); without a
    // running udevd only the kernel's own events come at all.
    const char* source = ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    if (impl->context)
        impl->monitor = udev_monitor_new_from_netlink(impl->context, source);
    impl->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!impl->monitor || impl->stopFd < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(impl->monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(impl->monitor) < 0) {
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
