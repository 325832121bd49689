#include "devices/usb_device.h"

#include "devices/device_log.h"

namespace vizor {

CPellwickUSBDevice::CPellwickUSBDevice(std::shared_ptr<HidBackend> backend, UiDispatcher& ui)
    : backend_(std::move(backend)),
      ui_(ui),
      channel_(std::make_unique<CommandChannel>(backend_)),
      wiredNotification_(std::make_unique<NotificationReader>(backend_)),
      receiverNotification_(std::make_unique<NotificationReader>(backend_)) {}

CPellwickUSBDevice::~CPellwickUSBDevice() {
    alive_.reset();
    wiredNotification_->stop();
    receiverNotification_->stop();
    channel_->setConnected(false);
    channel_->closeInterface(LinkMode::wired);
    channel_->closeInterface(LinkMode::receiver);
}

void CPellwickUSBDevice::initPanel() {
    selectedKey_ = -1;
    if (profileName_.empty())
        clearLightBuffers();
}

void CPellwickUSBDevice::setLedColour(int index, uint32_t value) {
    if (index >= 0 && index < ledCount())
        ledColours_[static_cast<size_t>(index)] = value;
}

uint32_t CPellwickUSBDevice::getLedColour(int index) const {
    return index >= 0 && index < ledCount() ? ledColours_[static_cast<size_t>(index)] : 0;
}

void CPellwickUSBDevice::setLedCount(int count) {
    ledColours_.assign(static_cast<size_t>(std::max(count, 0)), 0);
}

void CPellwickUSBDevice::clearLightBuffers() {
    std::fill(ledColours_.begin(), ledColours_.end(), 0);
}

int CPellwickUSBDevice::writeConfiguration(int slot, uint8_t firstByte) {
    (void)slot, (void)firstByte;
    return 0;
}

FunctionPages CPellwickUSBDevice::setFunctionTab(int page) {
    functionTab_ = page;
    const bool mouseOrKeyboard = kind() == DeviceKind::mouseWired || kind() == DeviceKind::mouseReceiver ||
                                 kind() == DeviceKind::keyboardWired || kind() == DeviceKind::keyboardReceiver;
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
    if (hasPowerDisplay_)
        powerPaused_ = paused;
}

void CPellwickUSBDevice::setLightControl(bool on) {
    lightControl_ = on;
    if (on && (kind() == DeviceKind::keyboardWired || kind() == DeviceKind::keyboardReceiver))
        channel_->EnableLightControl();
}

void CPellwickUSBDevice::setIdentity(const DeviceDescriptor& identity) { identity_ = identity; }

NotificationReader& CPellwickUSBDevice::reader(LinkMode which) {
    return which == LinkMode::receiver ? *receiverNotification_ : *wiredNotification_;
}

void CPellwickUSBDevice::openNotification(LinkMode which, const std::string& path) {
    NotificationReader& r = reader(which);
    r.stop();
    if (!r.start(path, [this, which](uint16_t usage) { onNotification(which, usage); }))
        deviceLog("open notification interface failed: " + path);
}

void CPellwickUSBDevice::closeNotification(LinkMode which) { reader(which).stop(); }

bool CPellwickUSBDevice::notificationOpen(LinkMode which) const {
    return which == LinkMode::receiver ? receiverNotification_->open() : wiredNotification_->open();
}

int CPellwickUSBDevice::addChangeListener(DeviceChangeListener listener) {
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
    ui_.post([life = std::weak_ptr<int>(alive_), task = std::move(task)] {
        if (life.lock())
            task();
    });
}

}  // namespace vizor
