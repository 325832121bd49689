// From starting vizor-udaru to its main window shown ("main window shown" in its log), and the
// process's resident memory at that moment. The program runs offscreen with a private home, so
// a running instance of the user does not interfere.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Started {
    pid_t pid = -1;
    int stderrFd = -1;
};

Started start(const std::filesystem::path& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("VIZOR_LOG=") && !entry.starts_with("HOME=") && !entry.starts_with("XDG_")) {
            env.push_back(entry);
        }
    }
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char program[] = VIZOR_UDARU_PROGRAM;
    char* argv[] = {program, nullptr};
    Started started;
    if (posix_spawn(&started.pid, program, &actions, nullptr, argv, envp.data()) != 0) {
        started.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    started.stderrFd = pipeFds[0];
    return started;
}

// Reads the program's log until the line appears; false after `limit` or at end of output.
bool waitForLine(int fd, const std::string& line, std::chrono::milliseconds limit) {
    std::string seen;
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        seen.append(buffer, static_cast<std::size_t>(got));
        if (seen.find(line) != std::string::npos) {
            return true;
        }
    }
    return false;
}

double residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // kB
        }
    }
    return 0;
}

// SIGTERM ends the program in order (as the tray's "exit"); it gets 5 s before SIGKILL.
void stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        ::usleep(10000);
    }
}

void BM_StartToMainWindowShown(benchmark::State& state) {
    const auto home = std::filesystem::temp_directory_path() / ("vizor-bench-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    double rss = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        const Started started = start(home);
        if (started.pid < 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        const bool shown = waitForLine(started.stderrFd, "main window shown", std::chrono::seconds(30));
        const auto end = Clock::now();
        rss = residentMiB(started.pid);
        stop(started.pid);
        ::close(started.stderrFd);
        if (!shown) {
            state.SkipWithError("the main window was not shown");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.counters["rss_MiB"] = rss;
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_StartToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
