/*
 * Runs one program of the suite as a child process: its stdout and stderr go into two pipes, and a
 * deadline bounds the whole run. `runProgram` first calls `handOver` on the tree the program may
 * write. When the caller is root, the child then drops to `kOrdinaryUser` before `execv`, and it
 * can optionally get a file size limit. The parent drains both pipes with `poll` until both reach
 * end of file or the deadline passes, in which case it kills the child with SIGKILL. It then reaps
 * the child and keeps its exit status only when the child exited normally and did not hang.
 */
#pragma once
// Runs a program of the suite with a bounded wait and its output captured. Run as root, the
// program runs as an ordinary user (file permissions then mean what they mean for the users
// of the suite), after `ownTree` was handed to that user.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vizor::test {

struct ProgramRun {
    // Also stays -1 when the child is killed by a signal, or when the pipes cannot be created.
    int status = -1;  // exit status; -1 when killed or it hung
    bool hung = false;
    std::string out;
    std::string err;
};

// Used as both user and group id, for the ownership handed over and for the identity the child
// takes.
inline constexpr uid_t kOrdinaryUser = 65534;

// Does nothing unless the effective user is root. `lchown` changes links themselves rather than
// their targets. The walk stops at the first entry that cannot be changed; the tree's root is
// changed last.
inline void handOver(const std::string& tree) {
    if (::geteuid() != 0) return;
    std::error_code ignored;
    for (auto& item : std::filesystem::recursive_directory_iterator(tree, ignored))
        if (::lchown(item.path().c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return;
    if (::chown(tree.c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return;
}

// args[0] is the program. environment: "NAME=value" entries added to ours.
inline ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                             const std::string& ownTree, long long fileSizeLimit = 0,
                             std::chrono::seconds bound = std::chrono::seconds(30)) {
    ProgramRun run;
    int outPipe[2], errPipe[2];
    // If a pipe cannot be made, no child is started and the result keeps status -1 with `hung`
    // false.
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return run;
    handOver(ownTree);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // Supplementary groups are dropped first, then the group, and the user last, because after
        // `setuid` the process may no longer change its group. Exit 125 marks a failed switch of
        // user, apart from 126 for a failed exec.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0))
            ::_exit(125);
        // SIGXFSZ is ignored so that a write past the limit fails with EFBIG ("File too large")
        // instead of killing the child. The hostile store test's full-disk case relies on this.
        if (fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // `putenv` keeps the given pointers. The child's copy of the caller's strings stays valid
        // until `execv`.
        for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(126);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        // The time left is measured against one fixed deadline, so the whole run is bounded, not
        // each wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A return of 0 from `poll` means the time ran out with no data, and that is treated as a
        // hang.
        if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) == 0) {
            run.hung = true;
            ::kill(child, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR are included so that a closed pipe is read once more, returns 0,
            // and is counted as finished.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                // A negative descriptor makes `poll` ignore this entry from then on.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A normal exit gives its status. A kill or hang leaves -1, so a hung run never looks like
    // exit 0.
    if (!run.hung && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace vizor::test
