/*
 * Turns SIGTERM, SIGINT and SIGHUP into one call of quit on the event loop. The handler writes a
 * byte into one end of a socket pair held in file-scope descriptors, and a socket notifier on the
 * other end wakes the loop.
 */
#include "app/quit_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <csignal>

namespace vizor {
namespace {

int wakeFds[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeFds[0], &byte, 1);  // async-signal-safe
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent) : QObject(parent), quit_(std::move(quit)) {
    // If the pair cannot be made, no handlers are installed and the three signals keep their
    // default effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(wakeFds[1], &byte, 1);
        // Later signals still write bytes, but nobody reads them, so quit runs at most once.
        notifier_->setEnabled(false);  // once is enough
        if (quit_) {
            quit_();
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the handler resume.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    // The default dispositions come back before the descriptors close, so a late signal cannot
    // reach a closed descriptor.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::signal(signal, SIG_DFL);
    }
    delete notifier_;
    notifier_ = nullptr;
    for (int& fd : wakeFds) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

}  // namespace vizor
