// Capture through libpulse from a pulseaudio daemon of the test's own (temporary runtime folder,
// two 48 kHz stereo null sinks): a tone played into the default sink is found in the bin the
// analyser's layout gives it, and the feed follows a change of the default sink.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <pulse/simple.h>

#include "lighting/audio_spectrum.h"
#include "platform/audio_capture.h"
#include "platform/audio_feed.h"

namespace fs = std::filesystem;
using namespace vizor;
using namespace std::chrono_literals;

namespace {

// The sink named first on the pulseaudio command line becomes the server's default, which SetUp
// waits for. kOtherSink exists only for the test that switches the default.
constexpr const char* kSink = "vizor_test";
constexpr const char* kOtherSink = "vizor_other";

// Splits PATH on colons and tests each non-empty folder for an executable `program`. An unset or
// empty PATH yields false.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

class SoundServer : public ::testing::Test {
protected:
    // The folder name carries the pid, so parallel test processes never share a daemon socket.
    void SetUp() override {
        if (!onPath("pulseaudio"))
            GTEST_SKIP() << "pulseaudio is not installed (scripts/install-deps.sh installs it)";
        dir = fs::temp_directory_path() / ("vizor-pulse-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        ::setenv("HOME", dir.c_str(), 1);
        ::unsetenv("PULSE_SERVER");
        // The child replaces itself with the daemon. `_exit(127)` covers a failed exec, without
        // running the test framework's exit handlers in the forked copy.
        daemon = ::fork();
        if (daemon == 0) {
            const std::string sink = std::string("module-null-sink sink_name=") + kSink + " rate=48000 channels=2";
            const std::string other = std::string("module-null-sink sink_name=") + kOtherSink + " rate=48000 channels=2";
            ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                     "--log-target=stderr", "--log-level=0", "-L", sink.c_str(), "-L", other.c_str(), "-L",
                     "module-native-protocol-unix", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The server is up once it names its default sink (the first null sink).
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // The loop doubles as a readiness probe: `defaultSink` keeps failing until the socket
        // accepts clients. FAIL only leaves SetUp, and TearDown still kills the daemon.
        while (AudioCapture::defaultSink(nullptr) != kSink) {
            if (std::chrono::steady_clock::now() > deadline)
                FAIL() << "the test's pulseaudio did not come up";
            std::this_thread::sleep_for(50ms);
        }
    }
    // Joins the tone thread before killing the daemon, so no thread outlives the fixture. `daemon
    // > 0` and the `dir` check cover a skip or a failed fork.
    void TearDown() override {
        stopTone();
        if (daemon > 0) {
            ::kill(daemon, SIGTERM);
            ::waitpid(daemon, nullptr, 0);
        }
        if (!dir.empty())
            fs::remove_all(dir);
    }

    // Plays a tone into a sink until stopTone(), from a thread of its own.
    void playTone(const char* sink, double hz) {
        // `sink` is kept as a raw pointer inside the thread. It must outlive the thread, which the
        // string constants passed here do.
        playing = true;
        player = std::thread([this, sink, hz] {
            pa_sample_spec format{PA_SAMPLE_S16LE, 48000, 2};
            int code = 0;
            pa_simple* s = pa_simple_new(nullptr, "vizor test", PA_STREAM_PLAYBACK, sink, "tone", &format, nullptr,
                                         nullptr, &code);
            if (!s)
                return;
            // 480 stereo frames at 48 kHz make 10 ms. `frame` keeps counting across chunks, so the
            // sine stays continuous from one write to the next.
            std::vector<int16_t> chunk(2 * 480);  // 10 ms
            size_t frame = 0;
            while (playing) {
                for (size_t i = 0; i < chunk.size() / 2; ++i, ++frame) {
                    const auto v = static_cast<int16_t>(std::lround(3000 * std::sin(2 * M_PI * hz * static_cast<double>(frame) / 48000)));
                    chunk[2 * i] = chunk[2 * i + 1] = v;
                }
                // `pa_simple_write` takes a byte count, hence samples × 2 for 16-bit samples. A
                // write failure ends the thread quietly, and the test then sees no tone.
                if (pa_simple_write(s, chunk.data(), chunk.size() * 2, &code) < 0)
                    break;
            }
            pa_simple_free(s);
        });
    }
    void stopTone() {
        playing = false;
        if (player.joinable())
            player.join();
    }

    fs::path dir;
    pid_t daemon = -1;
    std::atomic<bool> playing{false};
    std::thread player;
};

// Bin 0 is skipped, so a constant offset cannot win. The index stays relative to `begin()`,
// matching the analyser's own numbering.
size_t loudestBin(const Spectrum& s) { return static_cast<size_t>(std::max_element(s.begin() + 1, s.end()) - s.begin()); }

}  // namespace

TEST_F(SoundServer, AToneInTheDefaultSinkPeaksInItsBin) {
    AudioCapture capture;
    std::string error;
    ASSERT_TRUE(capture.open(&error)) << error;
    EXPECT_EQ(capture.format().source, std::string(kSink) + ".monitor");
    EXPECT_EQ(capture.format().rate, 48000u);
    EXPECT_EQ(capture.format().channels, 2u);
    // Bin 20 for 1875 Hz puts bins 93.75 Hz apart (1875 / 20).
    playTone(kSink, 1875.0);  // bin 20 of 48 kHz stereo
    SpectrumBlocks blocks;
    int toneBlocks = 0, total = 0;
    std::vector<int16_t> samples;
    // About 1.5 s of capture; the tone reaches the monitor after the server's latency.
    for (int reads = 0; reads < 300 && toneBlocks < 20; ++reads) {
        samples.clear();
        ASSERT_TRUE(capture.read(samples, &error)) << error;
        for (const Spectrum& s : blocks.feed(samples)) {
            ++total;
            // A silent block has every bin at 0. The first check keeps such a block from counting,
            // whatever index max_element returns for it.
            if (*std::max_element(s.begin() + 1, s.end()) > 0 && loudestBin(s) == 20)
                ++toneBlocks;
        }
    }
    EXPECT_GE(toneBlocks, 20) << "of " << total << " blocks";
}

TEST_F(SoundServer, TheFeedFollowsANewDefaultSinkAndStopsAtOnce) {
    std::mutex mutex;
    std::string lastSource;
    size_t samplesSeen = 0;
    // The callback runs on the feed's own thread, so every access to these two values goes through
    // `mutex`.
    AudioFeed feed([&](std::span<const int16_t> samples, const CaptureFormat& f) {
        std::lock_guard lock(mutex);
        lastSource = f.source;
        samplesSeen += samples.size();
    });
    feed.start();
    const auto seen = [&](const std::string& source) {
        const auto deadline = std::chrono::steady_clock::now() + 8s;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex);
                if (lastSource == source && samplesSeen > 0)
                    return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    };
    ASSERT_TRUE(seen(std::string(kSink) + ".monitor")) << feed.lastError();
    // `pactl` talks to the fixture's daemon through the XDG_RUNTIME_DIR set in SetUp. The feed
    // must notice the new default by itself and reopen on its monitor.
    ASSERT_EQ(std::system((std::string("pactl set-default-sink ") + kOtherSink + " >/dev/null 2>&1").c_str()), 0);
    EXPECT_TRUE(seen(std::string(kOtherSink) + ".monitor")) << feed.lastError();
    EXPECT_GE(feed.reconnects(), 1);
    const auto before = std::chrono::steady_clock::now();
    feed.stop();
    // The 2 s bound checks that stop does not wait for a blocking read to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
    EXPECT_FALSE(feed.running());
}

TEST(AudioCaptureWithoutServer, OpeningFailsWithAReason) {
    const fs::path empty = fs::temp_directory_path() / ("vizor-nopulse-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    ::setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
    ::setenv("PULSE_SERVER", ("unix:" + (empty / "none").string()).c_str(), 1);
    AudioCapture capture;
    std::string error;
    EXPECT_FALSE(capture.open(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(capture.isOpen());
    std::vector<int16_t> samples;
    // A capture whose open failed must also refuse reads rather than return empty data.
    EXPECT_FALSE(capture.read(samples, &error));
    ::unsetenv("PULSE_SERVER");
    fs::remove_all(empty);
}
