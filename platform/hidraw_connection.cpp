#include "platform/hidraw_connection.h"

#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <vector>

namespace vizor {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline, int timeoutMs) {
    if (timeoutMs < 0) return -1;
    const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
    return left > 0 ? int(std::ceil(left)) : 0;
}

// Errors that mean the device is no longer there.
bool deviceGone(int error) { return error == ENODEV || error == EIO || error == ESHUTDOWN || error == EPIPE; }

}  // namespace

HidrawConnection::HidrawConnection(int fd, HidAttributes attributes, std::vector<uint8_t> descriptor,
                                   int collectionIndex, bool numberedReports)
    : fd_(fd),
      cancelFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      attributes_(attributes),
      descriptor_(std::move(descriptor)),
      collectionIndex_(collectionIndex),
      numberedReports_(numberedReports) {}

HidrawConnection::~HidrawConnection() {
    if (fd_ >= 0) ::close(fd_);
    if (cancelFd_ >= 0) ::close(cancelFd_);
}

void HidrawConnection::cancel() {
    const uint64_t one = 1;
    // Only fails when the counter is saturated, which leaves it signalled anyway.
    [[maybe_unused]] ssize_t n = ::write(cancelFd_, &one, sizeof one);
}

void HidrawConnection::shutdown() {
    shutDown_ = true;
    cancel();  // wakes the waiters; none of them takes the signal while shut down
}

HidrawConnection::Wait HidrawConnection::waitFor(short events, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (shutDown_) return Wait::cancelled;
        pollfd fds[2] = {{cancelFd_, POLLIN, 0}, {fd_, events, 0}};
        const int n = ::poll(fds, 2, remainingMs(deadline, timeoutMs));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Wait::failed;
        }
        if (n == 0) return Wait::timedOut;
        if (fds[0].revents & POLLIN) {
            if (shutDown_) return Wait::cancelled;
            uint64_t count = 0;
            // Reading resets the signal (auto-reset); another waiter may have taken it first.
            if (::read(cancelFd_, &count, sizeof count) == ssize_t(sizeof count)) return Wait::cancelled;
        }
        if (fds[1].revents & events) return Wait::ready;
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) return Wait::gone;
        if (remainingMs(deadline, timeoutMs) == 0) return Wait::timedOut;
    }
}

HidIoResult HidrawConnection::read(std::span<uint8_t> buf, int timeoutMs) {
    if (!valid()) return {HidIoStatus::failed, 0};
    // Unnumbered reports arrive without the id byte: read behind a 0 put in front.
    const size_t skip = numberedReports_ ? 0 : 1;
    if (buf.size() <= skip) return {HidIoStatus::failed, 0};
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        switch (waitFor(POLLIN, remainingMs(deadline, timeoutMs))) {
            case Wait::ready: break;
            case Wait::timedOut: return {HidIoStatus::timedOut, 0};
            case Wait::cancelled:
            case Wait::gone: return {HidIoStatus::cancelled, 0};
            case Wait::failed: return {HidIoStatus::failed, 0};
        }
        const ssize_t n = ::read(fd_, buf.data() + skip, buf.size() - skip);
        if (n > 0) {
            if (skip) buf[0] = 0;
            return {HidIoStatus::ok, size_t(n) + skip};
        }
        if (n == 0) return {HidIoStatus::cancelled, 0};  // the other end is gone
        if (errno == EAGAIN || errno == EINTR) continue;  // another reader took the report
        return {deviceGone(errno) ? HidIoStatus::cancelled : HidIoStatus::failed, 0};
    }
}

HidIoResult HidrawConnection::write(std::span<const uint8_t> report, int timeoutMs) {
    if (!valid() || report.empty()) return {HidIoStatus::failed, 0};
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        switch (waitFor(POLLOUT, remainingMs(deadline, timeoutMs))) {
            case Wait::ready: break;
            case Wait::timedOut: return {HidIoStatus::timedOut, 0};
            case Wait::cancelled:
            case Wait::gone: return {HidIoStatus::cancelled, 0};
            case Wait::failed: return {HidIoStatus::failed, 0};
        }
        // Byte 0 is the report id, 0 for unnumbered reports: the kernel strips that 0 itself.
        // The kernel completes the transfer inside write(); its own USB time-out bounds it.
        const ssize_t n = ::write(fd_, report.data(), report.size());
        if (n == ssize_t(report.size())) return {HidIoStatus::ok, size_t(n)};
        if (n >= 0) return {HidIoStatus::failed, size_t(n)};
        if (errno == EAGAIN || errno == EINTR) continue;
        return {deviceGone(errno) ? HidIoStatus::cancelled : HidIoStatus::failed, 0};
    }
}

HidIoResult HidrawConnection::setOutputReport(std::span<const uint8_t> report, int timeoutMs) {
#ifdef HIDIOCSOUTPUT
    if (!noOutputIoctl_ && valid() && !report.empty() && !shutDown_) {
        // The ioctl takes the buffer as given (report id first) and blocks for the USB transfer
        // only, which the kernel's own time-out bounds.
        std::vector<uint8_t> buffer(report.begin(), report.end());
        for (;;) {
            const int n = ::ioctl(fd_, HIDIOCSOUTPUT(buffer.size()), buffer.data());
            if (n >= 0) return {HidIoStatus::ok, report.size()};
            if (errno == EINTR) continue;
            if (errno == ENOTTY || errno == EINVAL || errno == ENOSYS) break;  // not this kernel's
            return {deviceGone(errno) ? HidIoStatus::cancelled : HidIoStatus::failed, 0};
        }
        noOutputIoctl_ = true;
    }
#endif
    return write(report, timeoutMs);
}

}  // namespace vizor
