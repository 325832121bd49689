/*
 * The shared base for every device kind. It owns the command channel and two notification readers
 * over one HID backend, and holds the LED frame that the light preview draws. Either the device's
 * own LightThread or the synchronised thread writes into the frame. A change asks the UI thread,
 * through a posted task guarded by life_, to arm the list entry's push timer. pushLightFrame then
 * hands only changed frames to the viewer. Listeners get the change events, and most virtual
 * operations do nothing here.
 */
#include "devices/usb_device.h"

#include "devices/device_list_entry.h"
#include "devices/device_log.h"

namespace vizor {

CPellwickUSBDevice::CPellwickUSBDevice(std::shared_ptr<HidBackend> backend, UiDispatcher& ui)
    : backend_(std::move(backend)),
      ui_(ui),
      channel_(std::make_unique<CommandChannel>(backend_)),
      wiredNotification_(std::make_unique<NotificationReader>(backend_)),
      receiverNotification_(std::make_unique<NotificationReader>(backend_)) {}

CPellwickUSBDevice::~CPellwickUSBDevice() {
    // Reset first, so tasks already posted through postToUi find life_ expired and are dropped.
    alive_.reset();
    // The light thread's frame callback captures this, so it must stop before the frame and
    // channel go.
    stopLightThread();
    wiredNotification_->stop();
    receiverNotification_->stop();
    channel_->setConnected(false);
    channel_->closeInterface(LinkMode::wired);
    channel_->closeInterface(LinkMode::receiver);
}

void CPellwickUSBDevice::initPanel() {
    // The light buffers are cleared only while no profile name is set.
    selectedKey_ = -1;
    if (profileName_.empty())
        clearLightBuffers();
}

void CPellwickUSBDevice::setLedColour(int index, uint32_t value) { ledFrame_.set(index, value); }

uint32_t CPellwickUSBDevice::getLedColour(int index) const { return ledFrame_.get(index); }

void CPellwickUSBDevice::setLedCount(int count) {
    // The engine is sized by the frame: a running thread is started again on the new size.
    const bool wasRunning = lightThreadRunning();
    stopLightThread();
    ledFrame_.resize(count);
    if (wasRunning)
        startLightThread();
}

void CPellwickUSBDevice::clearLightBuffers() { ledFrame_.clear(); }

void CPellwickUSBDevice::pushLightFrame() {
    // Counts every timer run, including runs that find the frame unchanged.
    ++lightPushes_;
    const uint64_t version = ledFrame_.version();
    // Only a new frame version reaches the viewer, so repeated timer runs on a still frame cost
    // nothing beyond this comparison.
    if (version == pushedFrameVersion_)
        return;
    pushedFrameVersion_ = version;
    if (lightFrameViewer_)
        lightFrameViewer_(ledFrame_.snapshot());
}

void CPellwickUSBDevice::startLightThread() {
    const auto engine = lightEngineKind();
    // Kinds without an engine get no preview thread.
    if (!engine)
        return;
    stopLightThread();
    lightThread_ = std::make_unique<LightThread>(*engine, ledFrame_);
    // A changed frame arms the push timer unless it already runs; it stops by itself once
    // the frame holds still.
    lightThread_->setFrameChanged([this] { requestLightPush(); });
    // The active state is set before the engine starts, so a device already under light sync does
    // not animate on its own.
    updateLightThreadActive();
    const LightInfo info = getLightInfo();
    // Settings go in under the thread's lock before start(), so the first frame already uses the
    // current light record.
    lightThread_->edit([&](LightEngine& e) {
        prepareLightEngine(e);
        e.setSettings(LightSettings::from(info));
    });
    lightThread_->start();
}

void CPellwickUSBDevice::stopLightThread() {
    if (lightThread_) {
        lightThread_->stop();
        // The log message depends only on whether the kind is a keyboard.
        deviceLog(kind() == DeviceKind::keyboardWired || kind() == DeviceKind::keyboardReceiver ? "KB灯光线程设定退出"
                                                                                                : "MS灯光线程设定退出");
    }
    lightThread_.reset();
}

void CPellwickUSBDevice::requestLightPush() {
    // The timer stops by itself once the frame holds still.
    postToUi([this] {
        // Runs later on the UI thread and is dropped if the device is gone by then. An armed timer
        // is left alone. The interval depends on whether the link is in receiver mode.
        DeviceListEntry* entry = listEntry();
        if (entry && !ui().timerArmed(entry, DeviceListEntry::kLightFrameTimer))
            entry->armTimer(DeviceListEntry::kLightFrameTimer, receiverMode() ? DeviceListEntry::kLightFrameReceiver
                                                                              : DeviceListEntry::kLightFrameWired);
    });
}

void CPellwickUSBDevice::updateLightThreadActive() {
    if (lightThread_)
        lightThread_->setActive((previewShown_.load() || lightsFollowFrames()) && !lightSync_.load());
}

void CPellwickUSBDevice::setPreviewShown(bool shown) {
    previewShown_ = shown;
    updateLightThreadActive();
    // The waker is only called for a picture shown again while sync is on. The synchronised thread
    // then checks followsSyncLight itself.
    if (shown && lightSync_.load() && syncLightWaker_)
        syncLightWaker_();
}

void CPellwickUSBDevice::setLightSync(bool on) {
    // exchange makes a repeated call with the same value a no-op.
    const bool was = lightSync_.exchange(on);
    if (was != on)
        updateLightThreadActive();
}

void CPellwickUSBDevice::showSyncLight(uint32_t value) {
    // Every LED gets the same value. A push is requested only when publish reports that the frame
    // changed.
    const std::vector<uint32_t> frame(static_cast<size_t>(ledFrame_.size()), value);
    if (ledFrame_.publish(frame))
        requestLightPush();
}

void CPellwickUSBDevice::updateLightEngine(const LightInfo& info, std::vector<LightListEntry> zones,
                                           std::vector<LightEffectStep> effectList) {
    // Without a running thread the engine is not updated; only the stored record keeps the change.
    if (!lightThread_)
        return;
    lightThread_->edit([&](LightEngine& e) {
        e.setSettings(LightSettings::from(info));
        e.setZones(std::move(zones));
        e.setEffectList(std::move(effectList));
    });
}

void CPellwickUSBDevice::editLightEngine(const std::function<void(LightEngine&)>& change) {
    if (lightThread_)
        lightThread_->edit(change);
}

void CPellwickUSBDevice::triggerLightEffect() {
    if (lightThread_)
        lightThread_->edit([](LightEngine& e) { e.trigger(); });
}

int CPellwickUSBDevice::editLight(LightControl control, long long value) {
    // Some controls drop the sync flag first, which reactivates the device's own light thread.
    if (editClearsLightSync(control))
        setLightSync(false);
    // The steps run in order: the record is edited, stored, saved to the profile, applied, then
    // written.
    const LightInfo info = applyLightEdit(getLightInfo(), control, value);
    setLightInfo(info.bytes());
    saveProfile();
    applyProfile();
    // Each device notes its own write result (the pad's write always returns 1).
    writeConfiguration(0, 0);
    refreshUi();
    // The result comes from lastWriteResult_, set by the kind's writeConfiguration; the base
    // version leaves it unchanged.
    return lastWriteResult_;
}

void CPellwickUSBDevice::editAudioLight(AudioLightControl control, long long value) {
    if (!hasAudioLight())
        return;
    setAudioLightInfo(applyAudioLightEdit(audioLightInfo(), control, value));
    saveProfile();
    applyProfile();
    refreshUi();
}

int CPellwickUSBDevice::writeConfiguration(int slot, uint8_t firstByte) {
    (void)slot, (void)firstByte;
    return 0;
}

FunctionPages CPellwickUSBDevice::setFunctionTab(int page) {
    functionTab_ = page;
    const bool mouseOrKeyboard = kind() == DeviceKind::mouseWired || kind() == DeviceKind::mouseReceiver ||
                                 kind() == DeviceKind::keyboardWired || kind() == DeviceKind::keyboardReceiver;
    // Each case changes only the field it names and keeps the other from earlier calls. For
    // example, page 4 sets functionPage to 3 on a mouse or keyboard and keyPage to 2 otherwise.
    // Any page not listed resets both to 0.
    switch (page) {
    case 2:
    case 6:
        pages_.keyPage = 1;
        break;
    case 3:
    case 8:
        pages_.functionPage = 1;
        break;
    case 4:
        if (mouseOrKeyboard)
            pages_.functionPage = 3;
        else
            pages_.keyPage = 2;
        break;
    case 7:
        pages_.keyPage = 2;
        break;
    case 5:
        pages_.functionPage = 2;
        break;
    default:
        pages_ = FunctionPages{};
        break;
    }
    return pages_;
}

void CPellwickUSBDevice::setPowerPaused(bool paused) {
    // Ignored for devices without a power display.
    if (hasPowerDisplay_)
        powerPaused_ = paused;
}

void CPellwickUSBDevice::setLightControl(bool on) {
    lightControl_ = on;
    // The enable command goes out only when turning on, and only for keyboard kinds; turning off
    // sends nothing.
    if (on && (kind() == DeviceKind::keyboardWired || kind() == DeviceKind::keyboardReceiver))
        channel_->EnableLightControl();
}

void CPellwickUSBDevice::setIdentity(const DeviceDescriptor& identity) { identity_ = identity; }

NotificationReader& CPellwickUSBDevice::reader(LinkMode which) {
    return which == LinkMode::receiver ? *receiverNotification_ : *wiredNotification_;
}

void CPellwickUSBDevice::openNotification(LinkMode which, const std::string& path) {
    NotificationReader& r = reader(which);
    // Stopping first lets a repeated open replace the running reader.
    r.stop();
    // The callback runs on the reader's thread and carries the link the interface belongs to.
    if (!r.start(path, [this, which](uint16_t usage) { onNotification(which, usage); }))
        deviceLog("open notification interface failed: " + path);
}

void CPellwickUSBDevice::closeNotification(LinkMode which) { reader(which).stop(); }

bool CPellwickUSBDevice::notificationOpen(LinkMode which) const {
    return which == LinkMode::receiver ? receiverNotification_->open() : wiredNotification_->open();
}

int CPellwickUSBDevice::addChangeListener(DeviceChangeListener listener) {
    // Ids start at 1 and only grow, so a removed id is never handed out again.
    listeners_[nextListenerId_] = std::move(listener);
    return nextListenerId_++;
}

void CPellwickUSBDevice::removeChangeListener(int id) { listeners_.erase(id); }

void CPellwickUSBDevice::notify(DeviceChange change) {
    // A listener may remove itself: walk a copy.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        listener(change);
}

void CPellwickUSBDevice::postToUi(UiDispatcher::Task task) {
    // The task holds a copy of the weak pointer; lock() fails once the destructor has reset
    // alive_, and the task is then skipped.
    ui_.post([life = life_, task = std::move(task)] {
        if (life.lock())
            task();
    });
}

}  // namespace vizor
