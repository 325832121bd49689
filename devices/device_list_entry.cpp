/*
 * Drives one listed device through UI-thread timers. The connect timer checks the receiver link
 * before connecting, then arms the battery poll, link watch and light frame timers. Each of those
 * rearms itself only while the device stays connected. All timers are registered with this entry
 * as owner, so killTimers stops them together. setKind derives the icon files and the name text id
 * from the device kind.
 */
#include "devices/device_list_entry.h"

#include <array>
#include <string_view>

#include "devices/usb_device.h"

namespace vizor {
namespace {

// Icon and name prefix by device kind (and, for the mouse pad, variant); empty: leave as it is.
std::string_view iconPrefix(DeviceKind kind, int variant) {
    // Kinds 4 and 7 share the headset icons. The mouse pad needs variant 0 or 1; any other variant
    // gives an empty prefix, and the current icons stay.
    switch (static_cast<int>(kind)) {
    case 1:
        return "kb";
    case 2:
        return "ms";
    case 3:
        return variant == 1 ? "soft_mp" : variant == 0 ? "hard_mp" : "";
    case 4:
    case 7:
        return "hd";
    case 5:
        return "hub";
    default:
        return "unknow";
    }
}

}  // namespace

DeviceListEntry::DeviceListEntry(UiDispatcher& ui, CPellwickUSBDevice& device) : ui_(ui), device_(device) {}

DeviceListEntry::~DeviceListEntry() { killTimers(); }

void DeviceListEntry::armTimer(int id, UiDispatcher::Millis delay) {
    // The timer is registered with this entry as owner, which lets killTimers and the destructor
    // cancel every timer before the captured this goes away.
    ui_.setTimer(this, id, delay, [this, id] { onTimer(id); });
}

void DeviceListEntry::killTimers() { ui_.killTimers(this); }

void DeviceListEntry::setKind(DeviceKind kind, int variant) {
    kind_ = kind;
    variant_ = variant;
    const std::string prefix(iconPrefix(kind, variant));
    if (prefix.empty())
        return;
    // For the prefix kb, the base is common/device_ico/kb, the normal image is
    // kb_device_normal.png and the name text id is kb_device_name_text.
    const std::string base = "common/device_ico/" + prefix;
    icons_ = Icons{base + "_device_normal.png", base + "_device_selected.png", base + "_device_synchro_normal.png",
                   base + "_device_synchro_selected.png", prefix + "_device_name_text"};
}

std::string DeviceListEntry::normalImage() const { return synchro_ ? icons_.synchroNormal : icons_.normal; }

std::string DeviceListEntry::selectedImage() const {
    return synchro_ ? icons_.synchroSelected : icons_.selected;
}

void DeviceListEntry::onTimer(int id) {
    switch (id) {
    case kConnectTimer:
        onConnect();
        break;
    case kReloadTimer:
        device_.reloadFromDevice();
        break;
    case kPowerTimer:
        onPower();
        break;
    case kLinkWatchTimer:
        onLinkWatch();
        break;
    case kLightFrameTimer:
        onLightFrame();
        break;
    default:
        break;
    }
}

void DeviceListEntry::reportReachable(bool reachable) {
    if (reachability_)
        reachability_(reachable);
}

void DeviceListEntry::onConnect() {
    // Through the receiver, a mouse that does not answer is reported unreachable and tried again
    // every two seconds. Otherwise the device connects and its link timers start.
    if (device_.receiverMode() && device_.connected()) {
        if (!device_.isLinkUp()) {
            reportReachable(false);
            armTimer(kConnectTimer, kUnreachableRetry);
            return;
        }
        reportReachable(true);
    }
    device_.connect();
    armLinkTimers();
}

void DeviceListEntry::armLinkTimers() {
    if (device_.hasPowerDisplay() && device_.connected())
        armTimer(kPowerTimer, kFirstPowerPoll);
    if (device_.receiverMode())
        armTimer(kLinkWatchTimer, kFirstLinkWatch);
    if (device_.wantsLightFrames())
        armTimer(kLightFrameTimer, device_.receiverMode() ? kLightFrameReceiver : kLightFrameWired);
}

void DeviceListEntry::onPower() {
    device_.refreshPower();
    // Polling stops with the connection; the next connect starts it again.
    if (device_.hasPowerDisplay() && device_.connected())
        armTimer(kPowerTimer, kPowerInterval);
}

void DeviceListEntry::onLinkWatch() {
    if (!device_.receiverMode())
        return;
    // Reports only when the shown state must change. An answering device that is not visible is
    // shown, and its battery is read; a silent visible device is hidden.
    if (device_.isLinkUp()) {
        if (!visible_) {
            reportReachable(true);
            if (device_.hasPowerDisplay())
                device_.refreshPower();
        }
    } else if (visible_) {
        reportReachable(false);
    }
    if (device_.connected())
        armTimer(kLinkWatchTimer, kLinkWatchInterval);
}

void DeviceListEntry::onLightFrame() {
    // Pushing goes on while the frame keeps changing or a stream needs it; the light thread
    // arms the timer again at the next change.
    const bool changed = device_.lightFramePending();
    device_.pushLightFrame();
    // Frames go every 10 ms over the cable and every 50 ms through the receiver.
    if ((changed || device_.lightStreamActive()) && device_.connected() && device_.wantsLightFrames())
        armTimer(kLightFrameTimer, device_.receiverMode() ? kLightFrameReceiver : kLightFrameWired);
}

}  // namespace vizor
