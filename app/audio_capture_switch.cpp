/*
 * Starts and stops an AudioFeed as watched devices and visible spectrum strips demand, and fans
 * each analysed block out to both. The UI thread owns the device and strip lists. reconsider
 * copies the devices in their audio effect into sinks_ under sinksLock_, and publishes whether
 * strips are wanted through an atomic; onSamples reads both on the capture thread. Spectra return
 * through latest_ under spectrumLock_, and one queued call to uiContext_ per period paints them on
 * the strips.
 */
#include "app/audio_capture_switch.h"

#include <QMetaObject>

#include <algorithm>

#include "controls/audio_record.h"
#include "devices/usb_device.h"

namespace vizor {
namespace {

// The strip is for the eye: about 30 pictures a second are plenty.
constexpr auto kStripPeriod = std::chrono::milliseconds(33);

}  // namespace

AudioCaptureSwitch::AudioCaptureSwitch()
    : feed_([this](std::span<const int16_t> samples, const CaptureFormat&) { onSamples(samples); }) {
    // The destructor clears this watcher first, before the feed stops and the device listeners are
    // removed.
    vui::CAudioRecordUI::SetShownWatcher(
        [this](vui::CAudioRecordUI* strip, bool shown) { onStripShown(strip, shown); });
}

AudioCaptureSwitch::~AudioCaptureSwitch() {
    vui::CAudioRecordUI::SetShownWatcher({});
    feed_.stop();
    for (const Watched& w : watched_)
        w.device->removeChangeListener(w.listener);
}

void AudioCaptureSwitch::watch(CPellwickUSBDevice& device) {
    // Watching the same device twice does nothing, so each device holds at most one listener from
    // this object.
    for (const Watched& w : watched_)
        if (w.device == &device)
            return;
    const int id = device.addChangeListener([this](DeviceChange) { reconsider(); });
    watched_.push_back({&device, id});
    reconsider();
}

void AudioCaptureSwitch::onStripShown(vui::CAudioRecordUI* strip, bool shown) {
    // Drops dead pointers and any earlier entry for this strip, so a strip reported shown twice is
    // counted once.
    std::erase_if(shownStrips_, [strip](const QPointer<vui::CAudioRecordUI>& s) { return !s || s == strip; });
    if (shown) {
        shownStrips_.emplace_back(strip);
        // A strip deleted while in view takes its place in the count with it.
        QObject::connect(strip, &QObject::destroyed, &uiContext_, [this] { reconsider(); });
    }
    reconsider();
}

void AudioCaptureSwitch::reconsider() {
    std::erase_if(shownStrips_, [](const QPointer<vui::CAudioRecordUI>& s) { return !s; });
    std::vector<CPellwickUSBDevice*> sinks;
    for (const Watched& w : watched_)
        if (w.device->showsAudioEffect())
            sinks.push_back(w.device);
    // For example, with no device in its audio effect and one strip in view, capture still runs.
    const bool wanted = !sinks.empty() || !shownStrips_.empty();
    {
        std::lock_guard lock(sinksLock_);
        // Swapped under the lock because onSamples iterates sinks_ on the capture thread.
        sinks_ = std::move(sinks);
    }
    stripsWanted_.store(!shownStrips_.empty());
    if (wanted && !feed_.running())
        feed_.start();
    else if (!wanted && feed_.running())
        feed_.stop();  // bounded: one fragment or the wake-up of a retry pause
}

void AudioCaptureSwitch::onSamples(std::span<const int16_t> samples) {
    for (const Spectrum& spectrum : blocks_.feed(samples)) {
        blocksAnalysed_.fetch_add(1);
        const BandArray bands = bandLevels(spectrum);
        {
            std::lock_guard lock(sinksLock_);
            for (CPellwickUSBDevice* device : sinks_)
                device->audioInput(bands);
        }
        if (!stripsWanted_.load())
            continue;
        {
            std::lock_guard lock(spectrumLock_);
            latest_ = spectrum;
        }
        const auto now = std::chrono::steady_clock::now();
        // At most one post per 33 ms, and none while an earlier post is pending; exchange sets the
        // flag, and showSpectrum clears it.
        if (now - lastPosted_ < kStripPeriod || spectrumPosted_.exchange(true))
            continue;
        lastPosted_ = now;
        QMetaObject::invokeMethod(&uiContext_, [this] { showSpectrum(); }, Qt::QueuedConnection);
    }
}

void AudioCaptureSwitch::showSpectrum() {
    // Cleared before the copy, so a spectrum stored after this point causes a new post instead of
    // waiting unseen.
    spectrumPosted_.store(false);
    Spectrum spectrum;
    {
        std::lock_guard lock(spectrumLock_);
        spectrum = latest_;
    }
    for (const QPointer<vui::CAudioRecordUI>& strip : shownStrips_)
        if (strip)
            strip->SetValues(spectrum.data(), static_cast<int>(spectrum.size()));
}

}  // namespace vizor
