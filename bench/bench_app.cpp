// The program's start and its idle, each beside a bare Qt Widgets program (bare_qt_window.cpp)
// started the same way in the same run, so a busy shared machine moves both alike:
// - BM_StartToMainWindowShown: from starting vizor-udaru to its "main window shown" line, and the
//   bare program's "window shown"; the resident memory of each then. `goal_ratio` is
//   (suite - 100 ms of the show timer 1011) / bare: at most 1.6 is the aim.
// - BM_IdleInTray: started with --hidden (no device, or the simulated mouse on its cable), left
//   alone; the wake-ups (voluntary context switches of all its threads) and the CPU time over
//   the stretch, beside the bare program's over an equal stretch.
// - BM_AudioLightingInTray: the same, on the simulated keyboard, with a sound server of the
//   benchmark's own playing music-like tones: the keyboard in a static effect (the idle suite) and
//   in the music effect (capture, analysis and the light stream), each beside the bare program.
// Both run offscreen with a private home, so a running instance of the user does not interfere.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    Started started;
    if (posix_spawnp(&started.pid, program, &actions, nullptr, argv.data(), envp.data()) != 0) {
        started.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    started.stderrFd = pipeFds[0];
    return started;
}

// Reads the program's log until one of the lines appears; false after `limit` or at end of output.
bool waitForLine(int fd, const std::vector<std::string>& lines, std::chrono::milliseconds limit) {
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
        for (const std::string& line : lines) {
            if (seen.find(line) != std::string::npos) {
                return true;
            }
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

// Times each thread of the process went to sleep (each is a wake-up later), by thread id.
std::map<std::string, double> voluntarySwitches(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::map<std::string, double> counts;
    if (DIR* dir = ::opendir(tasks.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.') {
                counts[entry->d_name] = statusField(tasks + "/" + entry->d_name + "/status", "voluntary_ctxt_switches");
            }
        }
        ::closedir(dir);
    }
    return counts;
}

// The wake-ups between two counts. A thread that ended meanwhile (an idle pool thread expires
// after 30 s) takes its count along, so only threads seen at the end are summed.
double wakeupsBetween(const std::map<std::string, double>& before, const std::map<std::string, double>& after) {
    double sum = 0;
    for (const auto& [thread, count] : after) {
        const auto earlier = before.find(thread);
        sum += count - (earlier == before.end() ? 0 : earlier->second);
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
void endProcess(pid_t pid) {
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        ::usleep(10000);
    }
}

void stop(const Started& started) {
    endProcess(started.pid);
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
    run.shown = waitForLine(started.stderrFd, {line}, std::chrono::seconds(30));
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

// The suite's log says it is settled in the background: hidden to the tray, or minimised on a
// desktop without one (as offscreen).
const std::vector<std::string> kSuiteHidden{"main window kept in the tray", "no tray on this desktop: main window minimised"};

// Starts the program, lets it settle after one of `lines`, then counts over `seconds` left alone.
// Its log is read away meanwhile, so a chatty program never stalls on a full pipe.
bool measureIdle(const char* program, const std::vector<std::string>& arguments, const std::vector<std::string>& lines,
                 int seconds, const Home& home, IdleFigures& figures) {
    const Started started = start(program, arguments, home.path);
    if (started.pid < 0) {
        return false;
    }
    const bool ready = waitForLine(started.stderrFd, lines, std::chrono::seconds(30));
    std::thread drain;
    if (ready) {
        drain = std::thread([fd = started.stderrFd] {
            char buffer[4096];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
        });
        std::this_thread::sleep_for(std::chrono::seconds(3));  // a device is read, the lines are written
        const auto switches = voluntarySwitches(started.pid);
        const double cpu = cpuMs(started.pid);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        figures.wakeups = wakeupsBetween(switches, voluntarySwitches(started.pid));
        figures.cpuMs = cpuMs(started.pid) - cpu;
        figures.rssMiB = residentMiB(started.pid);
    }
    endProcess(started.pid);  // its end closes the log: the reader stops
    if (drain.joinable()) {
        drain.join();
    }
    ::close(started.stderrFd);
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
        if (!measureIdle(BARE_QT_PROGRAM, {}, {"window shown"}, seconds, home, bare) ||
            !measureIdle(VIZOR_UDARU_PROGRAM, arguments, kSuiteHidden, seconds, home, suite)) {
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

// Three tones whose loudness rises and falls, raw 48 kHz stereo s16le, for `seconds`.
bool writeMusic(const std::filesystem::path& file, int seconds) {
    std::ofstream out(file, std::ios::binary);
    constexpr int rate = 48000;
    constexpr double tones[3][3] = {{220, 5000, 0}, {1300, 3000, 2}, {4200, 1500, 4}};  // Hz, level, phase
    std::vector<std::int16_t> frames;
    frames.reserve(2 * rate);
    for (int second = 0; second < seconds && out; ++second) {
        frames.clear();
        for (int i = 0; i < rate; ++i) {
            const double t = second + double(i) / rate;
            double v = 0;
            for (const auto& tone : tones) {
                v += tone[1] * std::sin(2 * M_PI * tone[0] * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 0.7 * t + tone[2]));
            }
            frames.push_back(static_cast<std::int16_t>(v));
            frames.push_back(static_cast<std::int16_t>(v));
        }
        out.write(reinterpret_cast<const char*>(frames.data()), std::streamsize(frames.size() * sizeof(std::int16_t)));
    }
    return bool(out);
}

// A pulseaudio of the benchmark's own (in the home's runtime folder, where the suite looks for
// it) with a 48 kHz stereo null sink as its default, playing `music` into it.
struct SoundServer {
    Started daemon, player;
    SoundServer(const Home& home, const std::filesystem::path& music) {
        daemon = start("pulseaudio",
                       {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--log-level=0", "-L",
                        "module-null-sink sink_name=bench rate=48000 channels=2", "-L", "module-native-protocol-unix"},
                       home.path);
        const auto socket = home.path / "run" / "pulse" / "native";
        for (const auto deadline = Clock::now() + std::chrono::seconds(10);
             daemon.pid > 0 && !std::filesystem::exists(socket) && Clock::now() < deadline;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (std::filesystem::exists(socket)) {
            player = start("pacat", {"--raw", "--format=s16le", "--rate=48000", "--channels=2", "--device=bench", music.string()},
                           home.path);
        }
    }
    bool playing() const { return player.pid > 0; }
    ~SoundServer() {
        for (const Started* s : {&player, &daemon}) {
            if (s->pid > 0) {
                stop(*s);
            }
        }
    }
};

// Arguments: the stretch in seconds; the keyboard's effect (6 static, 29 music).
void BM_AudioLightingInTray(benchmark::State& state) {
    const Home home("vizor-bench-audio");
    const int seconds = static_cast<int>(state.range(0));
    const std::string effect = std::to_string(state.range(1));
    const auto music = home.path / "music.raw";
    // The stretch, the suite's start and settling, the bare program's stretch, and some to spare.
    if (!writeMusic(music, 2 * seconds + 30)) {
        state.SkipWithError("no room for the music file");
        return;
    }
    // The effect goes into the simulated keyboard's memory, kept in a state file the suite then
    // starts on: the suite takes a keyboard's lighting from the keyboard.
    const std::string keyboard = "--sim-state=" + (home.path / "keyboard.json").string();
    const Started setEffect =
        start(VIZORCTL_PROGRAM, {"--simulate=keyboard", keyboard, "keyboard", "light", "effect", effect}, home.path);
    int status = -1;
    if (setEffect.pid > 0) {
        char buffer[4096];
        while (::read(setEffect.stderrFd, buffer, sizeof buffer) > 0) {  // its log, up to its end
        }
        ::close(setEffect.stderrFd);
        ::waitpid(setEffect.pid, &status, 0);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("vizorctl could not set the keyboard's effect");
        return;
    }
    const SoundServer server(home, music);
    if (!server.playing()) {
        state.SkipWithError("no sound server (pulseaudio and pacat: scripts/install-deps.sh installs them)");
        return;
    }
    for (auto _ : state) {
        IdleFigures bare, suite;
        if (!measureIdle(BARE_QT_PROGRAM, {}, {"window shown"}, seconds, home, bare) ||
            !measureIdle(VIZOR_UDARU_PROGRAM, {"--hidden", "--simulate=keyboard", keyboard}, kSuiteHidden, seconds, home, suite)) {
            state.SkipWithError("a program did not start");
            return;
        }
        state.counters["cpu_ms"] = suite.cpuMs;
        state.counters["cpu_percent"] = suite.cpuMs / (10.0 * seconds);
        state.counters["bare_cpu_ms"] = bare.cpuMs;
        state.counters["wakeups_per_s"] = suite.wakeups / seconds;
    }
}
BENCHMARK(BM_AudioLightingInTray)
    ->Args({30, 6})
    ->Args({30, 29})
    ->ArgNames({"seconds", "effect"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
