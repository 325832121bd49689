#pragma once
// The device manager: follows the supported devices as they come and go (through the discovery
// thread), creates one device object per device type, opens their interfaces, switches the
// mouse between cable and receiver without recreating it, and keeps the device list in step:
// which entries are shown, which one is selected, whether "No_device_Link" shows.
// Everything except the discovery thread runs on the UI thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/device_discovery.h"
#include "devices/device_list_entry.h"
#include "devices/device_power_display.h"
#include "devices/slot_list.h"
#include "devices/ui_dispatcher.h"
#include "devices/usb_device.h"

namespace vizor {

class CPellwickMouseDevice;

class DeviceManager {
public:
    // Creates the device object of a device type (row of the device type table). The default
    // makes a mouse (with its profile kept in memory) for type 0 and a plain device otherwise.
    using DeviceFactory =
        std::function<std::unique_ptr<CPellwickUSBDevice>(int deviceType, std::shared_ptr<HidBackend>, UiDispatcher&)>;

    static constexpr int kLinkProbeTries = 26;
    static constexpr UiDispatcher::Millis kLinkProbeInterval{50};

    DeviceManager(std::shared_ptr<HidBackend> backend, UiDispatcher& ui, DeviceFactory factory = {});
    ~DeviceManager();
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    void startDiscovery();
    void stopDiscovery();
    DeviceDiscovery* discovery() { return discovery_.get(); }

    // The computer goes to sleep: device traffic stops (every entry's timers: connect, power
    // and link polls, light frames) and what is known of each device's memory is dropped. On
    // resume every connected device is read again as at connect (device -> profile), so the
    // page and profile show what it holds and nothing is written over changes made meanwhile.
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }

    // Discovery messages: an interface was bound to / lost from slot s.
    void addDevice(int slot);
    void removeDevice(int slot);

    // The device list.
    size_t entryCount() const { return devices_.size(); }
    DeviceListEntry& entry(size_t index) { return *devices_[index].entry; }
    DevicePowerDisplay& powerDisplay(size_t index) { return *devices_[index].power; }
    int selectedEntry() const;  // -1: none
    int visibleCount() const;
    bool noDeviceLinkVisible() const { return noDeviceLink_; }
    void showEntry(int index, bool visible, bool select);
    void hideEntry(int index);
    void setEntryReachable(int index, bool reachable);
    // The user chose an entry (its option button), or the previous / next visible one.
    void selectEntry(int index);
    void selectPrevious();
    void selectNext();
    void setSynchro(int index, bool checked);

    CPellwickUSBDevice* deviceOfType(int deviceType) const;
    CPellwickMouseDevice* mouse() const;
    const SlotList& slots() const { return slots_; }

    // Hooks of the window around the list.
    void setListChangedHandler(std::function<void()> handler) { listChanged_ = std::move(handler); }
    // Once, after the first discovery pass (the instance message).
    void setFirstPassHandler(std::function<void()> handler) { firstPass_ = std::move(handler); }
    // The selected device is going away: close its child windows (settings, palette ...).
    void setCloseChildWindowsHandler(std::function<void()> handler) { closeChildWindows_ = std::move(handler); }
    void setProfileName(std::string name) { profileName_ = std::move(name); }

private:
    struct Managed {
        int deviceType;
        std::unique_ptr<DevicePowerDisplay> power;
        std::unique_ptr<CPellwickUSBDevice> device;
        std::unique_ptr<DeviceListEntry> entry;
    };

    int identitySlotFor(int slot) const;
    int indexOfType(int deviceType) const;
    int indexOf(const CPellwickUSBDevice& device) const;
    CPellwickUSBDevice* findOrCreate(int slot);
    // Opens the command interface of slot `d` in the device's channel and marks it connected.
    bool openCommandLink(CPellwickUSBDevice& device, const DeviceDescriptor& d, bool setLinkMode,
                         const DeviceDescriptor& identity);
    void mouseArrival(int slot, CPellwickUSBDevice& device, int index);
    void mouseLoss(int slot, CPellwickUSBDevice& device, int index);
    void otherArrival(int slot, CPellwickUSBDevice& device, int index);
    void otherLoss(int slot, CPellwickUSBDevice& device, int index);
    void switchLink(CPellwickUSBDevice& device, int index, bool toWired, const std::string& path);
    void probeReceiverLink(CPellwickUSBDevice& device, int index, int triesLeft);
    void finishSwitchToReceiver(CPellwickUSBDevice& device, int index);
    void applyEntryState();
    void changed();
    // Posts `task` to the UI thread unless this manager is gone by then.
    std::function<void()> guarded(std::function<void()> task);

    std::shared_ptr<HidBackend> backend_;
    UiDispatcher& ui_;
    DeviceFactory factory_;
    SlotList slots_;
    std::unique_ptr<DeviceDiscovery> discovery_;
    std::vector<Managed> devices_;
    bool noDeviceLink_ = true;
    bool suspended_ = false;
    std::string profileName_;
    std::function<void()> listChanged_, firstPass_, closeChildWindows_;
    // Worker threads copy life_ (never written after construction) while the owner resets alive_.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    const std::weak_ptr<int> life_ = alive_;
};

}  // namespace vizor
