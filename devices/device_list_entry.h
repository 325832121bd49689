#pragma once
// One device's entry in the device list: whether it is shown and selected, its icons and name,
// and the timers that drive its device (connect, reload, battery poll, receiver link watch,
// light frames). The GUI's list control shows it; timers run through the UI dispatcher.

#include <functional>
#include <string>

#include "devices/device_tables.h"
#include "devices/ui_dispatcher.h"

namespace vizor {

class CPellwickUSBDevice;

class DeviceListEntry {
public:
    enum Timer : int {
        kLightFrameTimer = 1000,
        kConnectTimer = 1001,
        kReloadTimer = 1002,
        kPowerTimer = 1005,
        kLinkWatchTimer = 1007,
    };
    static constexpr UiDispatcher::Millis kConnectDelay{50};
    static constexpr UiDispatcher::Millis kUnreachableRetry{2000};
    static constexpr UiDispatcher::Millis kFirstPowerPoll{50};
    static constexpr UiDispatcher::Millis kPowerInterval{3000};
    static constexpr UiDispatcher::Millis kFirstLinkWatch{2000};
    static constexpr UiDispatcher::Millis kLinkWatchInterval{3000};
    static constexpr UiDispatcher::Millis kLightFrameWired{10};
    static constexpr UiDispatcher::Millis kLightFrameReceiver{50};

    struct Icons {
        std::string normal, selected, synchroNormal, synchroSelected, nameTextId;
    };

    DeviceListEntry(UiDispatcher& ui, CPellwickUSBDevice& device);
    ~DeviceListEntry();
    DeviceListEntry(const DeviceListEntry&) = delete;
    DeviceListEntry& operator=(const DeviceListEntry&) = delete;

    CPellwickUSBDevice& device() const { return device_; }

    // (Re)arms one of the timers above.
    void armTimer(int id, UiDispatcher::Millis delay);
    // The timers a device runs once it answers on its link: battery poll, receiver link watch,
    // light frames. After a connect and after every link switch alike.
    void armLinkTimers();
    void killTimers();

    void setKind(DeviceKind kind, int variant);
    DeviceKind kind() const { return kind_; }
    int variant() const { return variant_; }
    const Icons& icons() const { return icons_; }
    // The images the option button shows now (the synchro pair while the synchro box is checked).
    std::string normalImage() const;
    std::string selectedImage() const;

    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool visible() const { return visible_; }
    void setSelected(bool selected) { selected_ = selected; }
    bool selected() const { return selected_; }
    void setSynchro(bool checked) { synchro_ = checked; }
    bool synchro() const { return synchro_; }
    void setPageIndex(int index) { pageIndex_ = index; }
    int pageIndex() const { return pageIndex_; }
    void setPowerTabIndex(int index) { powerTabIndex_ = index; }
    int powerTabIndex() const { return powerTabIndex_; }

    // Where the entry reports that its device became reachable (true) or not (false) through the
    // receiver; the list owner shows or hides the entry.
    void setReachabilityHandler(std::function<void(bool)> handler) { reachability_ = std::move(handler); }

private:
    void onTimer(int id);
    void onConnect();
    void onPower();
    void onLinkWatch();
    void onLightFrame();
    void reportReachable(bool reachable);

    UiDispatcher& ui_;
    CPellwickUSBDevice& device_;
    DeviceKind kind_ = DeviceKind::mouseWired;
    int variant_ = 0;
    Icons icons_;
    std::string name_;
    bool visible_ = false;
    bool selected_ = false;
    bool synchro_ = false;
    int pageIndex_ = -1;
    int powerTabIndex_ = -1;
    std::function<void(bool)> reachability_;
};

}  // namespace vizor
