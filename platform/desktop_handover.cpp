/*
 * Passes a file to the desktop's opener program. handOverTarget swaps Windows program files for
 * their folder. handToDesktop spawns the opener on that target and polls until it exits, the
 * timeout passes or the stop flag is set, reaping it with waitpid.
 */
#include "platform/desktop_handover.h"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace vizor {

namespace {

constexpr std::array<std::string_view, 6> kWindowsPrograms{".exe", ".msi", ".bat", ".cmd", ".com", ".scr"};

bool endsWithNoCase(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    // The suffixes are lowercase, so only the file name's characters are lowered: Setup.EXE
    // matches .exe.
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string opener() {
    const char* command = std::getenv("VIZOR_OPEN_COMMAND");
    return command && *command ? command : "xdg-open";
}

}  // namespace

std::string handOverTarget(const std::string& file) {
    for (std::string_view suffix : kWindowsPrograms)
        if (endsWithNoCase(file, suffix)) {
            const size_t slash = file.find_last_of('/');
            // "/home/u/Setup.exe" gives "/home/u/"; a bare "setup.exe" gives ".".
            return slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1);
        }
    return file;
}

bool handToDesktop(const std::string& file, const std::atomic<bool>& stop, int timeoutMs) {
    const std::string program = opener();
    const std::string target = handOverTarget(file);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = -1;
    // posix_spawnp searches PATH for the opener; a spawn failure returns false at once.
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // May be -1, in which case the wait below just sleeps up to 50 ms between checks.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = -1;
    while (!stop.load()) {
        // With WNOHANG this returns 0 while the opener runs. Once it has exited, waitpid reaps it
        // and fills status.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (done < 0 || left.count() <= 0) {
            status = -1;
            break;
        }
        // The pid file descriptor wakes us when the opener ends; the stop flag is looked at
        // every 50 ms so a stopping window is not held up.
        pollfd p{pidfd, POLLIN, 0};
        ::poll(&p, pidfd >= 0 ? 1 : 0, static_cast<int>(std::min<long long>(left.count(), 50)));
    }
    if (pidfd >= 0) ::close(pidfd);
    // Only a normal exit with status 0 counts. A stop, a timeout or a wait error leaves status at
    // -1 and gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && status != -1;
}

}  // namespace vizor
