// The program's start and its idle, each beside a bare Qt Widgets program (bare_qt_window.cpp)
// started the same way in the same run, so a busy shared machine moves both alike:
// - BM_StartToMainWindowShown: from starting vizor-udaru to its "main window shown" line, and the
//   bare program's "window shown"; the resident memory of each then. `goal_ratio` is
//   (suite - 100 ms of the show timer 1011) / bare: at most 1.6 is the aim.
// - BM_IdleInTray: started with --hidden (no device, or the simulated mouse on its cable), left
//   alone; the wake-ups (voluntary context switches of all its threads) and the CPU time over
//   the stretch, beside the bare program's over an equal stretch.
// Both run offscreen with a private home, so a running instance of the user does not interfere.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Started {
    pid_t pid = -1;
    int stderrFd = -1;
};

Started start(const char* program, const std::vector<std::string>& arguments, const std::filesystem::path& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("VIZOR_") && !entry.starts_with("HOME=") && !entry.starts_with("XDG_")) {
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
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argvText) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    Started started;
    if (posix_spawn(&started.pid, program, &actions, nullptr, argv.data(), envp.data()) != 0) {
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

// A "Name:  value" field of a /proc status file, as a number.
double statusField(const std::string& file, const std::string& name) {
    std::ifstream status(file);
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(name + ":")) {
            return std::strtod(line.c_str() + name.size() + 1, nullptr);
        }
    }
    return 0;
}

double residentMiB(pid_t pid) { return statusField("/proc/" + std::to_string(pid) + "/status", "VmRSS") / 1024.0; }

// Times the process went to sleep, summed over its threads: each is a wake-up later.
double voluntarySwitches(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double sum = 0;
    if (DIR* dir = ::opendir(tasks.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') {
                sum += statusField(tasks + "/" + entry->d_name + "/status", "voluntary_ctxt_switches");
            }
        }
        ::closedir(dir);
    }
    return sum;
}

// User + system CPU time of the process, in milliseconds.
double cpuMs(pid_t pid) {
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(statFile)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15) {  // utime, stime
            ticks += std::strtod(field.c_str(), nullptr);
        }
    }
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

// SIGTERM ends the program in order (as the tray's "exit"); it gets 5 s before SIGKILL.
void stop(const Started& started) {
    ::kill(started.pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(started.pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(started.pid, SIGKILL);
            ::waitpid(started.pid, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    ::close(started.stderrFd);
}

struct Home {
    std::filesystem::path path;
    explicit Home(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path / "run");
        std::filesystem::permissions(path / "run", std::filesystem::perms::owner_all);
    }
    ~Home() { std::filesystem::remove_all(path); }
};

struct ShownRun {
    bool shown = false;
    double ms = 0;
    double rssMiB = 0;
};

ShownRun runUntilShown(const char* program, const std::string& line, const Home& home) {
    ShownRun run;
    const auto begin = Clock::now();
    const Started started = start(program, {}, home.path);
    if (started.pid < 0) {
        return run;
    }
    run.shown = waitForLine(started.stderrFd, line, std::chrono::seconds(30));
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    run.rssMiB = residentMiB(started.pid);
    stop(started);
    return run;
}

constexpr double kShowTimerMs = 100;  // the show timer 1011, which the suite keeps

void BM_StartToMainWindowShown(benchmark::State& state) {
    const Home home("vizor-bench-app");
    double bareMs = 0, suiteMs = 0, bareRss = 0, suiteRss = 0;
    int runs = 0;
    for (auto _ : state) {
        // Alternated, so both see the same load.
        const ShownRun bare = runUntilShown(BARE_QT_PROGRAM, "window shown", home);
        const ShownRun suite = runUntilShown(VIZOR_UDARU_PROGRAM, "main window shown", home);
        if (!bare.shown || !suite.shown) {
            state.SkipWithError(bare.shown ? "the suite's main window was not shown" : "the bare program did not show");
            return;
        }
        bareMs += bare.ms;
        suiteMs += suite.ms;
        bareRss = bare.rssMiB;
        suiteRss = suite.rssMiB;
        ++runs;
        state.SetIterationTime(suite.ms / 1000.0);
    }
    bareMs /= runs;
    suiteMs /= runs;
    state.counters["bare_ms"] = bareMs;
    state.counters["suite_ms"] = suiteMs;
    state.counters["ratio"] = suiteMs / bareMs;
    state.counters["goal_ratio"] = (suiteMs - kShowTimerMs) / bareMs;
    state.counters["rss_MiB"] = suiteRss;
    state.counters["bare_rss_MiB"] = bareRss;
}
BENCHMARK(BM_StartToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

struct IdleFigures {
    double wakeups = 0;
    double cpuMs = 0;
    double rssMiB = 0;
};

// Starts the program, lets it settle after `line`, then counts over `seconds` left alone.
bool measureIdle(const char* program, const std::vector<std::string>& arguments, const std::string& line,
                 int seconds, const Home& home, IdleFigures& figures) {
    const Started started = start(program, arguments, home.path);
    if (started.pid < 0) {
        return false;
    }
    const bool ready = waitForLine(started.stderrFd, line, std::chrono::seconds(30));
    if (ready) {
        std::this_thread::sleep_for(std::chrono::seconds(3));  // a device is read, the lines are written
        const double switches = voluntarySwitches(started.pid);
        const double cpu = cpuMs(started.pid);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        figures.wakeups = voluntarySwitches(started.pid) - switches;
        figures.cpuMs = cpuMs(started.pid) - cpu;
        figures.rssMiB = residentMiB(started.pid);
    }
    stop(started);
    return ready;
}

// Arguments: the stretch in seconds; 1 for the simulated mouse on its cable, 0 for no device.
void BM_IdleInTray(benchmark::State& state) {
    const Home home("vizor-bench-idle");
    const int seconds = static_cast<int>(state.range(0));
    std::vector<std::string> arguments{"--hidden"};
    if (state.range(1) != 0) {
        arguments.push_back("--simulate=mouse-cable");
    }
    for (auto _ : state) {
        IdleFigures bare, suite;
        if (!measureIdle(BARE_QT_PROGRAM, {}, "window shown", seconds, home, bare) ||
            !measureIdle(VIZOR_UDARU_PROGRAM, arguments, "main window kept in the tray", seconds, home, suite)) {
            state.SkipWithError("a program did not start");
            return;
        }
        state.counters["wakeups_per_s"] = suite.wakeups / seconds;
        state.counters["bare_wakeups_per_s"] = bare.wakeups / seconds;
        state.counters["cpu_ms"] = suite.cpuMs;
        state.counters["bare_cpu_ms"] = bare.cpuMs;
        state.counters["rss_MiB"] = suite.rssMiB;
    }
}
BENCHMARK(BM_IdleInTray)
    ->Args({20, 0})
    ->Args({20, 1})
    ->ArgNames({"seconds", "mouse"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
