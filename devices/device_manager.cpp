/*
 * Owns one device object, battery display and list entry per device type row. It turns the
 * discovery thread's slot arrivals and losses into opening, closing and switching of each device's
 * command link. A slot reaches its device through its identity slot, so a mouse's cable and
 * receiver interfaces land on one object. showEntry, hideEntry and applyEntryState keep
 * visibility, selection and sync flags consistent, and each change is reported through the
 * list-changed callback.
 */
#include "devices/device_manager.h"

#include "devices/device_log.h"
#include "devices/mouse_device.h"

namespace vizor {
namespace {

constexpr int kLinkProbeTimer = 1010;  // the receiver link probes of a switch to the receiver

bool isMouse(DeviceKind kind) { return kind == DeviceKind::mouseWired || kind == DeviceKind::mouseReceiver; }
bool isReceiver(DeviceKind kind) {
    return kind == DeviceKind::mouseReceiver || kind == DeviceKind::keyboardReceiver;
}
bool isKeyboard(DeviceKind kind) {
    return kind == DeviceKind::keyboardWired || kind == DeviceKind::keyboardReceiver;
}
LinkMode linkOf(DeviceKind kind) { return isReceiver(kind) ? LinkMode::receiver : LinkMode::wired; }

// Only keyboards, mice and the mouse pad log a line. Other kinds get null and log nothing.
const char* arrivalLine(DeviceKind kind, bool added) {
    if (isKeyboard(kind))
        return added ? "添加一个键盘设备" : "删除一个键盘设备";
    if (isMouse(kind))
        return added ? "添加一个鼠标设备" : "删除一个鼠标设备";
    if (kind == DeviceKind::mousePad)
        return added ? "添加一个鼠标垫设备" : "删除一个鼠标垫设备";
    return nullptr;
}

// Used when no factory is given: the mouse row gets an in-memory profile, and every other row gets
// a plain device.
std::unique_ptr<CPellwickUSBDevice> defaultDevice(int deviceType, std::shared_ptr<HidBackend> backend,
                                                  UiDispatcher& ui) {
    if (deviceType == 0)
        return std::make_unique<CPellwickMouseDevice>(std::move(backend), ui, std::make_unique<MemoryMouseProfile>());
    return std::make_unique<CPellwickUSBDevice>(std::move(backend), ui);
}

}  // namespace

DeviceManager::DeviceManager(std::shared_ptr<HidBackend> backend, UiDispatcher& ui, DeviceFactory factory)
    : backend_(std::move(backend)), ui_(ui), factory_(factory ? std::move(factory) : DeviceFactory(defaultDevice)) {}

// Discovery stops first, so no new slot work arrives. Each entry's timers are killed and each
// channel is marked disconnected before anything is destroyed.
DeviceManager::~DeviceManager() {
    stopDiscovery();
    alive_.reset();
    for (Managed& m : devices_) {
        m.entry->killTimers();
        m.device->channel().setConnected(false);
    }
    // Entries go before their devices, devices before their battery displays.
    while (!devices_.empty())
        devices_.pop_back();
}

// Wraps a task so that it runs only while life_ can still be locked. A queued task that outlives
// the manager then does nothing.
std::function<void()> DeviceManager::guarded(std::function<void()> task) {
    return [life = life_, task = std::move(task)] {
        if (life.lock())
            task();
    };
}

void DeviceManager::startDiscovery() {
    if (discovery_)
        return;
    DeviceDiscovery::Handlers handlers;
    auto life = life_;
    // bound and lost are sent to the UI thread, with the same life check that guarded uses.
    handlers.bound = [this, life](int slot) {
        if (life.lock())
            addDevice(slot);
    };
    handlers.lost = [this, life](int slot) {
        if (life.lock())
            removeDevice(slot);
    };
    // After the first full pass, each device is told that the application is not active, and then
    // the owner's first-pass callback runs.
    handlers.firstPass = guarded([this] {
        for (Managed& m : devices_)
            m.device->setApplicationActive(false);
        if (firstPass_)
            firstPass_();
    });
    discovery_ = std::make_unique<DeviceDiscovery>(backend_, slots_, ui_, std::move(handlers));
    discovery_->start();
}

void DeviceManager::stopDiscovery() {
    if (discovery_)
        discovery_->stop();
    discovery_.reset();
}

// Finds the first command-role slot with the same vendor, product and kind, falling back to the
// slot itself. A notification slot thus maps to its command slot. A receiver command slot with a
// partner maps on to that partner, the cable slot.
int DeviceManager::identitySlotFor(int slot) const {
    const DeviceDescriptor d = slots_.slot(static_cast<size_t>(slot));
    int command = slot;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const DeviceDescriptor c = slots_.slot(i);
        if (c.role == kRoleCommand && c.vendorId == d.vendorId && c.productId == d.productId && c.kind == d.kind) {
            command = static_cast<int>(i);
            break;
        }
    }
    const DeviceDescriptor c = slots_.slot(static_cast<size_t>(command));
    // The mouse is known by its cable identity whichever link it arrives on.
    if (isReceiver(c.kind) && c.hasPartner)
        return c.partner;
    return command;
}

int DeviceManager::indexOfType(int deviceType) const {
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].deviceType == deviceType)
            return static_cast<int>(i);
    return -1;
}

int DeviceManager::indexOf(const CPellwickUSBDevice& device) const {
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].device.get() == &device)
            return static_cast<int>(i);
    return -1;
}

CPellwickUSBDevice* DeviceManager::deviceOfType(int deviceType) const {
    const int index = indexOfType(deviceType);
    return index < 0 ? nullptr : devices_[static_cast<size_t>(index)].device.get();
}

CPellwickMouseDevice* DeviceManager::mouse() const {
    return dynamic_cast<CPellwickMouseDevice*>(deviceOfType(0));
}

// Keeps one device object per type row: another slot that resolves to the same row gets the
// existing object. A new object is configured from the type and panel tables. Its entry starts
// hidden, with page and power tab index equal to its position in devices_.
CPellwickUSBDevice* DeviceManager::findOrCreate(int slot) {
    const int idSlot = identitySlotFor(slot);
    const DeviceDescriptor id = slots_.slot(static_cast<size_t>(idSlot));
    const int type = findDeviceTypeRow(id.vendorId, id.productId, id.kind, 0);
    if (type < 0)
        return nullptr;
    if (CPellwickUSBDevice* existing = deviceOfType(type))
        return existing;
    // A factory may return null for a row; then nothing is added and the slot is ignored.
    std::unique_ptr<CPellwickUSBDevice> device = factory_(type, backend_, ui_);
    if (!device)
        return nullptr;
    const DeviceTypeRow& row = kDeviceTypeTable[static_cast<size_t>(type)];
    const PanelRow& panel = kPanelTable[static_cast<size_t>(type)];
    const int position = static_cast<int>(devices_.size());

    auto power = std::make_unique<DevicePowerDisplay>();
    power->setKind(row.kind, row.variant);
    device->setLayoutName(std::string(panel.layout));
    device->setKeyCount(panel.keyCount);
    device->setLedCount(panel.ledCount);
    device->setDeviceTypeIndex(type);
    device->setHasPowerDisplay(panel.hasPowerDisplay);
    power->showLayout(panel.hasPowerDisplay);
    device->setLogoLightPosition(panel.logoLightPosition);
    device->setProfileName(profileName_);
    device->setProfileFolderName(std::string(row.profileFolderName));
    // The device keeps a raw pointer to the display; the same Managed record owns both.
    device->setPowerDisplay(power.get());
    device->setIdentity(id);
    device->setDeviceType(row.deviceType);
    device->setLightConfigPrefix(std::string(panel.lightConfigPrefix));
    device->initPanel();

    auto entry = std::make_unique<DeviceListEntry>(ui_, *device);
    entry->setSynchro(false);
    entry->setPageIndex(position);
    entry->setPowerTabIndex(position);
    entry->setKind(row.kind, row.variant);
    entry->setVisible(false);
    entry->setName(std::string(row.profileFolderName));
    CPellwickUSBDevice* raw = device.get();
    // The index is looked up again at call time rather than captured.
    entry->setReachabilityHandler([this, raw](bool reachable) { setEntryReachable(indexOf(*raw), reachable); });
    device->setListEntry(entry.get());
    devices_.push_back(Managed{type, std::move(power), std::move(device), std::move(entry)});
    return raw;
}

// Runs on the UI thread for each newly bound slot. A slot that is out of range or has no device
// row is ignored. Mice take their own path because their cable and receiver slots share one
// device.
void DeviceManager::addDevice(int slot) {
    if (!slots_.inRange(slot))
        return;
    const DeviceDescriptor d = slots_.slot(static_cast<size_t>(slot));
    if (const char* line = arrivalLine(d.kind, true))
        deviceLog(line);
    CPellwickUSBDevice* device = findOrCreate(slot);
    if (!device)
        return;
    const int index = indexOf(*device);
    if (isMouse(d.kind))
        mouseArrival(slot, *device, index);
    else
        otherArrival(slot, *device, index);
    for (Managed& m : devices_)
        m.device->setApplicationActive(false);
    changed();
}

// Looks the device up without creating it, through the same identity slot as an arrival. A row
// with no device does nothing.
void DeviceManager::removeDevice(int slot) {
    if (!slots_.inRange(slot))
        return;
    const DeviceDescriptor d = slots_.slot(static_cast<size_t>(slot));
    if (const char* line = arrivalLine(d.kind, false))
        deviceLog(line);
    const int idSlot = identitySlotFor(slot);
    const DeviceDescriptor id = slots_.slot(static_cast<size_t>(idSlot));
    CPellwickUSBDevice* device = deviceOfType(findDeviceTypeRow(id.vendorId, id.productId, id.kind, 0));
    if (!device)
        return;
    const int index = indexOf(*device);
    if (isMouse(d.kind))
        mouseLoss(slot, *device, index);
    else
        otherLoss(slot, *device, index);
    changed();
}

// Opens the command interface for the slot's link and marks the channel connected. It can also set
// the link mode, and it gives the device the identity it should report. Returns false when the
// open fails.
bool DeviceManager::openCommandLink(CPellwickUSBDevice& device, const DeviceDescriptor& d, bool setLinkMode,
                                    const DeviceDescriptor& identity) {
    // Under the I/O lock, so no exchange runs on a half-open interface.
    std::lock_guard lock(device.channel().ioLock());
    if (device.channel().openInterface(linkOf(d.kind), d.path) != 1) {
        deviceLog("open command interface failed: " + d.path);
        return false;
    }
    device.channel().setConnected(true);
    if (setLinkMode)
        device.channel().setLinkMode(static_cast<int>(linkOf(d.kind)));
    device.setIdentity(identity);
    return true;
}

// A notification slot only opens the notification interface. When the partner slot is connected,
// this is a second link of a mouse already present. Otherwise the link opens, and a receiver
// arrival takes the partner cable slot's identity.
void DeviceManager::mouseArrival(int slot, CPellwickUSBDevice& device, int index) {
    const DeviceDescriptor d = slots_.slot(static_cast<size_t>(slot));
    const bool receiver = isReceiver(d.kind);
    if (d.role == kRoleNotification) {
        device.openNotification(linkOf(d.kind), d.path);
        return;
    }
    const bool partnerConnected = d.hasPartner && slots_.slot(d.partner).connected;
    if (partnerConnected) {
        // The cable came while the receiver is in use: the cable takes over. A receiver
        // arriving while the cable is in use changes nothing.
        if (!receiver && (device.receiverMode() || !device.connected()))
            switchLink(device, index, true, d.path);
        return;
    }
    // A device that is already connected ignores a repeated arrival.
    if (device.connected())
        return;
    if (!openCommandLink(device, d, true, slots_.slot(static_cast<size_t>(receiver && d.hasPartner ? d.partner : slot))))
        return;
    device.announceLinkChange();
    // Through the receiver the entry shows only once the mouse answers (connect timer).
    if (!receiver)
        showEntry(index, true, visibleCount() == 0);
    // onConnect runs 50 ms later. Through the receiver it waits for the mouse to answer before the
    // entry is shown.
    entry(static_cast<size_t>(index)).armTimer(DeviceListEntry::kConnectTimer, DeviceListEntry::kConnectDelay);
}

// When the partner slot is still connected, a wired mouse switches to the receiver, or an idle
// receiver interface is closed. With no partner left, the device forgets its state, both
// interfaces close and the entry is hidden.
void DeviceManager::mouseLoss(int slot, CPellwickUSBDevice& device, int index) {
    const DeviceDescriptor d = slots_.slot(static_cast<size_t>(slot));
    const bool receiver = isReceiver(d.kind);
    if (d.role == kRoleNotification) {
        device.closeNotification(linkOf(d.kind));
        return;
    }
    const bool partnerConnected = d.hasPartner && slots_.slot(d.partner).connected;
    if (partnerConnected) {
        if (!receiver && !device.receiverMode()) {
            switchLink(device, index, false, slots_.slot(d.partner).path);
        } else if (receiver && !device.receiverMode()) {
            device.channel().closeInterface(LinkMode::receiver);  // not in use: just let it go
        }
        return;
    }
    deviceLog("鼠标设备丢失");
    // Whatever it holds when it comes back is read again before anything is written.
    device.forgetDeviceState();
    device.channel().setConnected(false);
    device.channel().closeInterface(LinkMode::wired);
    device.channel().closeInterface(LinkMode::receiver);
    entry(static_cast<size_t>(index)).killTimers();
    hideEntry(index);
    device.announceLinkChange();
}

// There is no partner handling here. The link opens, the entry shows (selected when nothing else
// is visible) and the connect is scheduled.
void DeviceManager::otherArrival(int slot, CPellwickUSBDevice& device, int index) {
    const DeviceDescriptor d = slots_.slot(static_cast<size_t>(slot));
    if (d.role == kRoleNotification) {
        device.openNotification(linkOf(d.kind), d.path);
        return;
    }
    if (device.connected())
        return;
    // Mouse pads and headsets keep the channel's initial link settings.
    if (!openCommandLink(device, d, isKeyboard(d.kind), d))
        return;
    device.announceLinkChange();
    showEntry(index, true, visibleCount() == 0);
    entry(static_cast<size_t>(index)).armTimer(DeviceListEntry::kConnectTimer, DeviceListEntry::kConnectDelay);
}

// The same teardown as a mouse with no partner, except that only the interface of this slot's link
// closes.
void DeviceManager::otherLoss(int slot, CPellwickUSBDevice& device, int index) {
    const DeviceDescriptor d = slots_.slot(static_cast<size_t>(slot));
    if (d.role == kRoleNotification) {
        device.closeNotification(linkOf(d.kind));
        return;
    }
    device.forgetDeviceState();
    device.channel().setConnected(false);
    device.channel().closeInterface(linkOf(d.kind));
    entry(static_cast<size_t>(index)).killTimers();
    hideEntry(index);
    device.announceLinkChange();
}

// Reopens the target interface under the I/O lock with the channel marked disconnected, so no
// exchange runs during the switch. If the open fails, the device hears of the change but stays
// disconnected. A switch to the receiver goes on by probing or finishSwitchToReceiver. A switch to
// the cable reconnects after 50 ms and shows the entry.
void DeviceManager::switchLink(CPellwickUSBDevice& device, int index, bool toWired, const std::string& path) {
    const LinkMode target = toWired ? LinkMode::wired : LinkMode::receiver;
    bool opened = false;
    {
        std::lock_guard lock(device.channel().ioLock());
        device.channel().setConnected(false);
        device.channel().closeInterface(target);
        opened = device.channel().openInterface(target, path) == 1;
    }
    if (!opened) {
        deviceLog("link switch: open failed: " + path);
        device.announceLinkChange();
        return;
    }
    device.channel().setConnected(true);
    device.channel().setLinkMode(static_cast<int>(target));
    device.announceLinkChange();
    DeviceListEntry& e = entry(static_cast<size_t>(index));
    // The old link's timers stop; each path below arms the ones the new link needs.
    e.killTimers();
    if (!toWired) {
        if (device.hasPowerDisplay())
            probeReceiverLink(device, index, kLinkProbeTries);
        else
            finishSwitchToReceiver(device, index);
        return;
    }
    e.armTimer(DeviceListEntry::kConnectTimer, DeviceListEntry::kConnectDelay);
    setEntryReachable(index, true);
    if (closeChildWindows_)
        closeChildWindows_();
    if (device.hasPowerDisplay())
        device.refreshPower();
}

// Each failed probe arms a new try after kLinkProbeInterval until triesLeft runs out; with 3 tries
// that is probe, wait, probe, wait, probe. After the last failure the switch finishes anyway. The
// timer is owned by the entry, so the entry's killTimers also cancels a pending probe.
void DeviceManager::probeReceiverLink(CPellwickUSBDevice& device, int index, int triesLeft) {
    // The mouse needs a moment to be heard through the receiver; probe without blocking the UI.
    if (!device.channel().CheckReceiverLink()) {
        deviceLog("获取2.4G模式失败");
        if (--triesLeft > 0) {
            ui_.setTimer(&entry(static_cast<size_t>(index)), kLinkProbeTimer, kLinkProbeInterval,
                         [this, &device, index, triesLeft] { probeReceiverLink(device, index, triesLeft); });
            return;
        }
    }
    deviceLog("获取2");
    device.refreshPower();
    finishSwitchToReceiver(device, index);
}

// BeginSequence comes before connect on the receiver link; then the same timers as after a
// receiver arrival are armed.
void DeviceManager::finishSwitchToReceiver(CPellwickUSBDevice& device, int index) {
    device.channel().BeginSequence();
    device.connect();
    // As after an arrival on the receiver: the battery is polled again, not only the link.
    entry(static_cast<size_t>(index)).armLinkTimers();
    if (closeChildWindows_)
        closeChildWindows_();
}

// On sleep every timer stops and each device forgets its state, so nothing is sent and everything
// is read again on wake.
void DeviceManager::suspend() {
    suspended_ = true;
    deviceLog("system sleeps: device traffic stopped");
    for (Managed& m : devices_) {
        m.entry->killTimers();
        m.device->forgetDeviceState();
    }
}

// Only connected devices reconnect, through the usual connect timer. A resume without a suspend
// before it does nothing.
void DeviceManager::resume() {
    if (!suspended_)
        return;
    suspended_ = false;
    deviceLog("system woke up: devices are read again");
    for (Managed& m : devices_)
        if (m.device->connected())
            m.entry->armTimer(DeviceListEntry::kConnectTimer, DeviceListEntry::kConnectDelay);
}

int DeviceManager::selectedEntry() const {
    for (size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].entry->visible() && devices_[i].entry->selected())
            return static_cast<int>(i);
    return -1;
}

int DeviceManager::visibleCount() const {
    int n = 0;
    for (const Managed& m : devices_)
        n += m.entry->visible() ? 1 : 0;
    return n;
}

// Sets visibility, and with select true makes this entry the only selected one. A hidden entry is
// never left selected. Each call reapplies the shared sync rules and reports a change.
void DeviceManager::showEntry(int index, bool visible, bool select) {
    if (index < 0 || static_cast<size_t>(index) >= devices_.size())
        return;
    DeviceListEntry& e = *devices_[static_cast<size_t>(index)].entry;
    e.setVisible(visible);
    if (select)
        for (size_t i = 0; i < devices_.size(); ++i)
            devices_[i].entry->setSelected(static_cast<int>(i) == index);
    if (!visible)
        e.setSelected(false);
    applyEntryState();
    changed();
}

// Sync needs at least two visible devices. The synchro boxes stay only while two or more visible
// entries have theirs checked: with two visible entries and one checked, every synchro flag is
// cleared.
void DeviceManager::applyEntryState() {
    const int visible = visibleCount();
    int synchroChecked = 0;
    for (const Managed& m : devices_)
        synchroChecked += m.entry->visible() && m.entry->synchro() ? 1 : 0;
    noDeviceLink_ = visible == 0;
    const bool syncPossible = visible > 1;
    for (Managed& m : devices_) {
        m.device->setSyncPossible(syncPossible);
        if (!syncPossible)
            m.device->setLightSync(false);
        if (synchroChecked < 2)
            m.entry->setSynchro(false);
    }
}

// When the hidden entry was the visible, selected one, child windows close and the first other
// visible entry becomes selected, if there is one.
void DeviceManager::hideEntry(int index) {
    if (index < 0 || static_cast<size_t>(index) >= devices_.size())
        return;
    DeviceListEntry& e = *devices_[static_cast<size_t>(index)].entry;
    int other = -1;
    if (e.visible() && e.selected()) {
        if (closeChildWindows_)
            closeChildWindows_();
        for (size_t i = 0; i < devices_.size(); ++i)
            if (static_cast<int>(i) != index && devices_[i].entry->visible()) {
                other = static_cast<int>(i);
                break;
            }
    }
    showEntry(index, false, false);
    if (other >= 0)
        showEntry(other, true, true);
}

// Reachability only shows or hides the entry. A newly shown entry is selected only when no other
// entry is visible.
void DeviceManager::setEntryReachable(int index, bool reachable) {
    if (index < 0 || static_cast<size_t>(index) >= devices_.size())
        return;
    if (!reachable)
        hideEntry(index);
    else if (!devices_[static_cast<size_t>(index)].entry->visible())
        showEntry(index, true, visibleCount() == 0);
}

void DeviceManager::selectEntry(int index) {
    if (index >= 0 && static_cast<size_t>(index) < devices_.size() && devices_[static_cast<size_t>(index)].entry->visible())
        showEntry(index, true, true);
}

// Moves to the nearest visible entry before the selected one. With no selection, or no visible
// entry before it, nothing changes; selectNext works the same way forward.
void DeviceManager::selectPrevious() {
    const int selected = selectedEntry();
    for (int i = selected - 1; selected >= 0 && i >= 0; --i)
        if (devices_[static_cast<size_t>(i)].entry->visible()) {
            showEntry(i, true, true);
            return;
        }
}

void DeviceManager::selectNext() {
    const int selected = selectedEntry();
    for (int i = selected + 1; selected >= 0 && static_cast<size_t>(i) < devices_.size(); ++i)
        if (devices_[static_cast<size_t>(i)].entry->visible()) {
            showEntry(i, true, true);
            return;
        }
}

// Only records the checkbox; applyEntryState clears it at the next show or hide if fewer than two
// visible entries have it checked.
void DeviceManager::setSynchro(int index, bool checked) {
    if (index < 0 || static_cast<size_t>(index) >= devices_.size())
        return;
    devices_[static_cast<size_t>(index)].entry->setSynchro(checked);
    changed();
}

void DeviceManager::changed() {
    if (listChanged_)
        listChanged_();
}

}  // namespace vizor
