#include "platform/unix_line_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace vizor {
namespace {

using Clock = std::chrono::steady_clock;

bool fail(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    return false;
}

bool socketAddress(const std::filesystem::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until `fd` is ready for `events`, the stop signal fires or the deadline passes.
bool waitFor(int fd, short events, int stopFd, Clock::time_point deadline) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
        const int n = ::poll(fds, stopFd >= 0 ? 2 : 1, remainingMs(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || (stopFd >= 0 && fds[1].revents != 0))
            return false;
        return (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

// Reads up to a newline; false on timeout, a closed peer or a line longer than `limit`.
bool readLine(int fd, int stopFd, Clock::time_point deadline, size_t limit, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    char buffer[256];
    while (waitFor(fd, POLLIN, stopFd, deadline)) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        line.append(buffer, static_cast<size_t>(got));
        if (const size_t end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            tooLong = line.size() > limit;
            return true;
        }
        if (line.size() > limit) {
            tooLong = true;
            return true;
        }
    }
    return false;
}

bool writeAll(int fd, const std::string& text, int stopFd, Clock::time_point deadline) {
    size_t sent = 0;
    while (sent < text.size()) {
        if (!waitFor(fd, POLLOUT, stopFd, deadline))
            return false;
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> userSocketFolder(std::string* error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder = runtime && *runtime
                                             ? std::filesystem::path(runtime) / "vizor-udaru"
                                             : std::filesystem::path("/tmp") / ("vizor-udaru-" + std::to_string(::getuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(error, "cannot create " + folder.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        fail(error, folder.string() + " is not a folder");
        return std::nullopt;
    }
    if (info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        fail(error, folder.string() + " must belong to this user with mode 0700");
        return std::nullopt;
    }
    return folder;
}

UnixLineServer::UnixLineServer(std::filesystem::path socketPath, Handler handler)
    : path_(std::move(socketPath)), handler_(std::move(handler)) {}

UnixLineServer::~UnixLineServer() {
    if (stopFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
    }
    if (thread_.joinable())
        thread_.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(path_.c_str());
    }
    if (stopFd_ >= 0)
        ::close(stopFd_);
}

bool UnixLineServer::start(std::string* error) {
    sockaddr_un address{};
    if (!socketAddress(path_, address))
        return fail(error, "socket path too long: " + path_.string());
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (stopFd_ < 0 || listenFd_ < 0)
        return fail(error, std::string("socket: ") + std::strerror(errno));
    ::unlink(path_.c_str());  // a file left at our own name by a crashed process of the same pid
    // Created closed to others: the socket file never exists with a wider mode.
    const mode_t old = ::umask(0177);
    const int bound = ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(old);
    if (bound != 0 || ::listen(listenFd_, 8) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(listenFd_);
        listenFd_ = -1;
        return fail(error, "cannot listen on " + path_.string() + ": " + reason);
    }
    ::chmod(path_.c_str(), 0600);
    thread_ = std::thread([this] { run(); });
    return true;
}

void UnixLineServer::run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // No time limit: the thread sleeps until a peer connects or it is told to stop.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection >= 0) {
            serve(connection);
            ::close(connection);
        }
    }
}

void UnixLineServer::serve(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid())
        return;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kLineTimeoutMs);
    std::string line;
    bool tooLong = false;
    if (!readLine(connection, stopFd_, deadline, kMaxLine, line, tooLong))
        return;
    const std::string answer = tooLong ? "bad: the line is longer than " + std::to_string(kMaxLine) + " bytes"
                                       : handler_(line);
    writeAll(connection, answer + "\n", stopFd_, deadline);
}

std::optional<std::string> sendLine(const std::filesystem::path& socketPath, const std::string& line, int timeoutMs) {
    sockaddr_un address{};
    if (!socketAddress(socketPath, address))
        return std::nullopt;
    // Non-blocking: a connect to a full backlog fails at once instead of waiting.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> answer;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string reply;
    bool tooLong = false;
    // The server answers at most a few hundred bytes; a longer status still fits this bound.
    constexpr size_t kMaxAnswer = 64 * 1024;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        writeAll(fd, line + "\n", -1, deadline) && readLine(fd, -1, deadline, kMaxAnswer, reply, tooLong) && !tooLong)
        answer = reply;
    ::close(fd);
    return answer;
}

}  // namespace vizor
