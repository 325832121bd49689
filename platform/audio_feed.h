#pragma once
// A capture worker: reads what the default sink plays and hands each fragment of samples to its
// owner, on its own thread. It follows a change of the default sink by opening the new one, and
// retries a missing sound server with a growing pause (1 s doubling to 30 s). Stopping takes at
// most one fragment or one pause's wake-up.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "platform/audio_capture.h"

namespace vizor {

class AudioFeed {
public:
    // Called on the worker thread with each fragment and the format it came in.
    using Samples = std::function<void(std::span<const int16_t>, const CaptureFormat&)>;

    explicit AudioFeed(Samples onSamples);
    ~AudioFeed();
    AudioFeed(const AudioFeed&) = delete;
    AudioFeed& operator=(const AudioFeed&) = delete;

    void start();
    void stop();
    bool running() const { return thread_.joinable(); }
    // The format of the open capture (empty source while none is open) and the last problem.
    CaptureFormat format() const;
    std::string lastError() const;
    int reconnects() const;
    // How many times the worker tried to open the capture (each failure is followed by a pause).
    int openAttempts() const;

private:
    void loop(std::stop_token stop);

    Samples onSamples_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    CaptureFormat format_;
    std::string lastError_;
    int reconnects_ = 0;
    int openAttempts_ = 0;
    std::jthread thread_;
};

}  // namespace vizor
