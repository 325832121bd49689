#pragma once
// Runs the sound capture only while something shows it: a device in its audio effect (the
// keyboard's effect 29) or an audio page's spectrum strip in view. An idle suite, a hidden
// window or a page on another effect leaves the sound server alone and wakes nothing.
// Each captured block is analysed on the capture thread; its 25 band levels go to every device
// in its audio effect, and the spectrum to the strips in view (at most about 30 times a second).
// Create and use it on the UI thread; destroy it before the devices it watches.

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "lighting/audio_spectrum.h"
#include "platform/audio_feed.h"

namespace vui {
class CAudioRecordUI;
}

namespace vizor {

class CPellwickUSBDevice;

class AudioCaptureSwitch {
public:
    AudioCaptureSwitch();
    ~AudioCaptureSwitch();
    AudioCaptureSwitch(const AudioCaptureSwitch&) = delete;
    AudioCaptureSwitch& operator=(const AudioCaptureSwitch&) = delete;

    // The device's audio effect starts the capture; its changes are followed.
    void watch(CPellwickUSBDevice& device);
    // Looks again at the devices and the strips, and starts or stops the capture.
    void reconsider();

    bool capturing() const { return feed_.running(); }
    const AudioFeed& feed() const { return feed_; }
    bool stripInView() const { return !shownStrips_.empty(); }
    // Blocks analysed since the start (tests).
    std::uint64_t blocksAnalysed() const { return blocksAnalysed_.load(); }

private:
    struct Watched {
        CPellwickUSBDevice* device;
        int listener;
    };

    void onStripShown(vui::CAudioRecordUI* strip, bool shown);
    // Capture thread.
    void onSamples(std::span<const int16_t> samples);
    // UI thread: the last spectrum on the strips in view.
    void showSpectrum();

    std::vector<Watched> watched_;
    std::vector<QPointer<vui::CAudioRecordUI>> shownStrips_;

    // Read by the capture thread.
    std::mutex sinksLock_;
    std::vector<CPellwickUSBDevice*> sinks_;
    std::atomic<bool> stripsWanted_{false};

    // Capture thread only.
    SpectrumBlocks blocks_;
    std::chrono::steady_clock::time_point lastPosted_{};

    std::mutex spectrumLock_;
    Spectrum latest_{};
    std::atomic<bool> spectrumPosted_{false};
    std::atomic<std::uint64_t> blocksAnalysed_{0};

    // Queued calls to the UI thread die with it (declared before the feed: the feed stops first).
    QObject uiContext_;
    AudioFeed feed_;
};

}  // namespace vizor
