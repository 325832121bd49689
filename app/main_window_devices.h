#pragma once
// Joins the device manager to the main window: the discovery thread runs as the window's
// worker 0, arrivals and losses create each device type's page, list row and battery indicator
// once, and the device list ("device_select_layout"), the page tabs ("device_switch"), the battery
// tabs ("device_power_switch") and the "No_device_Link" notice follow the manager's state.
// Create it on the UI thread after the window; destroy it before the window.

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>

#include "app/audio_capture_switch.h"
#include "app/qt_ui_dispatcher.h"
#include "ui/ui_defs.h"
// Qt defines "slots" as a keyword; the device manager has a member of that name.
#pragma push_macro("slots")
#undef slots
#include "devices/device_manager.h"
#pragma pop_macro("slots")
#include "devices/sync_light_thread.h"

namespace vui {
class CContainerUI;
class CControlUI;
class CTabLayoutUI;
}  // namespace vui

namespace vizor {

class CDeviceOptionUI;
class CMainWnd;
class CMpDevicePowerUI;
class MousePage;
class MousePadPage;
class HeadsetPage;
class KeyboardPage;
class DevicePage;
struct RoutedNotification;

class MainWindowDevices {
public:
    MainWindowDevices(CMainWnd& window, std::shared_ptr<HidBackend> backend,
                      DeviceManager::DeviceFactory factory = {});
    ~MainWindowDevices();
    MainWindowDevices(const MainWindowDevices&) = delete;
    MainWindowDevices& operator=(const MainWindowDevices&) = delete;

    // Starts discovery; the window's worker 0 stops it with the window's other workers.
    bool start();

    DeviceManager& manager() { return manager_; }
    QtUiDispatcher& dispatcher() { return dispatcher_; }
    // Draws the devices that follow same mode's shared effect.
    SynchronisedLightThread& synchronisedLight() { return *syncLight_; }
    // The sound capture, run while a device shows its audio effect or an audio page is in view.
    AudioCaptureSwitch& audioCapture() { return audio_; }
    MousePage* mousePage() const;
    HeadsetPage* headsetPage() const;
    KeyboardPage* keyboardPage() const;
    CDeviceOptionUI* entryControl(size_t index) const;
    CMpDevicePowerUI* powerControl(size_t index) const;

    // The devices with their profiles in the user's profile folders (the program's default).
    static std::unique_ptr<CPellwickUSBDevice> makeDevice(int deviceType, std::shared_ptr<HidBackend> backend,
                                                          UiDispatcher& ui);

private:
    struct DeviceUi {
        QPointer<CDeviceOptionUI> entry;
        QPointer<CMpDevicePowerUI> power;
        QPointer<vui::CControlUI> page;
        std::unique_ptr<MousePage> mousePage;
        std::unique_ptr<MousePadPage> padPage;
        std::unique_ptr<HeadsetPage> headsetPage;
        std::unique_ptr<KeyboardPage> keyboardPage;
        DevicePage* devicePage() const;
    };

    // The rows' own synchro boxes: the main window's routing leaves them to the row.
    struct SynchroBoxes : vui::INotifyUI {
        explicit SynchroBoxes(MainWindowDevices& devices) : owner(devices) {}
        void Notify(vui::TNotifyUI& msg) override;
        MainWindowDevices& owner;
    };

    void installHooks();
    // Runs `call` on every device page (key capture, the macro menu, sleep: whichever page has them).
    void forEachPage(const std::function<void(DevicePage&)>& call);
    void ensureUi(size_t index);
    void syncList();
    void onDeviceList(const RoutedNotification& routed);
    vui::CContainerUI* listContainer();
    vui::CTabLayoutUI* pageTabs();
    vui::CTabLayoutUI* powerTabs();

    CMainWnd& window_;
    QtUiDispatcher dispatcher_;
    DeviceManager manager_;
    // Worker 8 holds its life; it draws the devices that follow same mode's shared effect.
    std::shared_ptr<SynchronisedLightThread> syncLight_ = std::make_shared<SynchronisedLightThread>();
    std::vector<DeviceUi> ui_;
    SynchroBoxes synchroBoxes_{*this};
    bool started_ = false;
    // After the manager: stopped before the devices it feeds go.
    AudioCaptureSwitch audio_;
    // The devices stop their traffic while the system sleeps and are read again on waking.
    QMetaObject::Connection sleeping_, waking_;
};

}  // namespace vizor
