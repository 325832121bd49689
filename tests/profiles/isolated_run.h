#pragma once
// Runs a check in a child process with a bounded wait, so a hang shows as a failure instead of
// stopping the test program. Run as root, the child takes an ordinary user's identity first:
// file permissions then mean what they mean for the users of the suite.

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace vizor::test {

inline constexpr uid_t kUnprivilegedId = 65534;

// `check` returns empty when all is well, else what went wrong. `ownFolder` is handed to the
// ordinary user when run as root. `fileSizeLimit` > 0 makes every file larger than that
// fail to grow (a full disk as the program sees it).
inline std::string runIsolated(const std::function<std::string()>& check, const std::string& ownFolder,
                               long long fileSizeLimit = 0, std::chrono::seconds bound = std::chrono::seconds(20)) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0) {
            std::error_code ignored;
            for (auto& item : std::filesystem::recursive_directory_iterator(ownFolder, ignored))
                if (::lchown(item.path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0) ::_exit(3);
            if (::chown(ownFolder.c_str(), kUnprivilegedId, kUnprivilegedId) != 0 || ::setgroups(0, nullptr) != 0 ||
                ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)
                ::_exit(3);
        }
        if (fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::string result = check();
        if (!result.empty() && ::write(pipeFds[1], result.data(), result.size()) < 0) ::_exit(2);
        ::_exit(result.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string message;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool timedOut = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
            timedOut = true;
            break;
        }
        char buffer[512];
        ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        message.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (timedOut) return "hung (killed after the bound)";
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return "child failed: status " + std::to_string(status) + " " + message;
    return message;
}

}  // namespace vizor::test
