/*
 * Runs capture on a jthread. The worker opens an AudioCapture, reads fragments and passes each one
 * to the owner's callback. It retries failed opens and broken streams after a pause that doubles
 * from 1 s up to 30 s and resets after a good read. State read by other threads (format, last
 * error, counters) is guarded by mutex_, and the condition variable with the stop token lets
 * stop() cut a pause short.
 */
#include "platform/audio_feed.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace vizor {
namespace {

constexpr auto kFirstPause = std::chrono::seconds(1);
constexpr auto kLongestPause = std::chrono::seconds(30);
// How often the worker asks whether the default sink changed, in captured time.
constexpr uint32_t kSinkCheckMs = 1000;

}  // namespace

AudioFeed::AudioFeed(Samples onSamples) : onSamples_(std::move(onSamples)) {}

AudioFeed::~AudioFeed() { stop(); }

void AudioFeed::start() {
    if (running())
        return;
    // Starting while already running does nothing.
    thread_ = std::jthread([this](std::stop_token stop) { loop(stop); });
}

void AudioFeed::stop() {
    if (!thread_.joinable())
        return;
    thread_.request_stop();
    wake_.notify_all();
    thread_.join();
    // Replaced by an empty jthread so running() reports false afterwards.
    thread_ = std::jthread();
}

CaptureFormat AudioFeed::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

std::string AudioFeed::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

int AudioFeed::openAttempts() const {
    std::lock_guard lock(mutex_);
    return openAttempts_;
}

int AudioFeed::reconnects() const {
    std::lock_guard lock(mutex_);
    return reconnects_;
}

void AudioFeed::loop(std::stop_token stop) {
    AudioCapture capture;
    auto pause = std::chrono::duration_cast<std::chrono::milliseconds>(kFirstPause);
    std::vector<int16_t> samples;
    uint64_t sinceCheck = 0;
    bool opened = false;
    while (!stop.stop_requested()) {
        std::string error;
        if (!capture.isOpen()) {
            {
                std::lock_guard lock(mutex_);
                ++openAttempts_;
            }
            if (!capture.open(&error)) {
                {
                    std::unique_lock lock(mutex_);
                    lastError_ = error;
                    format_ = {};
                    // The predicate never holds, so this waits the whole pause unless a stop is
                    // requested, which the stop-token overload wakes at once.
                    wake_.wait_for(lock, stop, pause, [] { return false; });
                }
                // Pauses run 1, 2, 4, 8 and 16 s, then stay at 30 s.
                pause = std::min(pause * 2, std::chrono::duration_cast<std::chrono::milliseconds>(kLongestPause));
                continue;
            }
            std::lock_guard lock(mutex_);
            format_ = capture.format();
            // Only opens after the first success count as reconnects, including the reopen that
            // follows a sink change.
            if (opened)
                ++reconnects_;
            opened = true;
            sinceCheck = 0;
        }
        // Cleared so each read delivers exactly one fragment.
        samples.clear();
        if (!capture.read(samples, &error)) {
            std::unique_lock lock(mutex_);
            lastError_ = error;
            capture.close();
            // A stream that breaks as soon as it opens is not reopened in a tight loop: the
            // pause grows until a read succeeds again.
            wake_.wait_for(lock, stop, pause, [] { return false; });
            pause = std::min(pause * 2, std::chrono::duration_cast<std::chrono::milliseconds>(kLongestPause));
            continue;
        }
        pause = std::chrono::duration_cast<std::chrono::milliseconds>(kFirstPause);
        const CaptureFormat& f = capture.format();
        // Called without mutex_ held, so the callback may query the format or the counters.
        onSamples_(samples, f);
        // A new default sink (headphones plugged, another output chosen) is followed.
        sinceCheck += samples.size();
        // sinceCheck counts interleaved values, so the check fires after about one second of
        // audio. At 48000 Hz stereo that is 96000 values, or 200 fragments of 480.
        if (sinceCheck * 1000 >= uint64_t{f.rate} * f.channels * kSinkCheckMs) {
            sinceCheck = 0;
            // Asks the server on this thread, which may block up to the server timeout. An empty
            // answer keeps the capture open.
            const std::string sink = AudioCapture::defaultSink(nullptr);
            if (!sink.empty() && sink != f.sink)
                capture.close();
        }
    }
}

}  // namespace vizor
