#pragma once
// The device object every device kind derives from: its identity, command channel and
// notification interfaces, and the ordered operations the device manager, the list entry's
// timers and the page call. The defaults here do nothing; each kind overrides what it has.
// All operations run on the UI thread; notification threads only post to it.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_change.h"
#include "devices/device_tables.h"
#include "devices/notification_reader.h"
#include "devices/ui_dispatcher.h"
#include "lighting/audio_light_edit.h"
#include "lighting/band_levels.h"
#include "lighting/effect_catalogue.h"
#include "lighting/led_frame.h"
#include "lighting/light_edit.h"
#include "lighting/light_engine.h"
#include "lighting/light_thread.h"
#include "lighting/light_type.h"
#include "transport/command_channel.h"

namespace vizor {

class DeviceListEntry;
class DevicePowerDisplay;

// Which function and key pages the page shows (setFunctionTab).
struct FunctionPages {
    int functionPage = 0;
    int keyPage = 0;
};

class CPellwickUSBDevice {
public:
    CPellwickUSBDevice(std::shared_ptr<HidBackend> backend, UiDispatcher& ui);
    virtual ~CPellwickUSBDevice();
    CPellwickUSBDevice(const CPellwickUSBDevice&) = delete;
    CPellwickUSBDevice& operator=(const CPellwickUSBDevice&) = delete;

    // Ordered operations (defaults: nothing, 0, or as commented).
    virtual void initPanel();
    virtual void applyLightSettings() {}
    // Hands the frame to the picture when it changed since the last push (timer 1000).
    virtual void pushLightFrame();
    void setLedColour(int index, uint32_t value);
    uint32_t getLedColour(int index) const;
    const LedFrame& ledFrame() const { return ledFrame_; }
    virtual void connect() {}
    // The system goes to sleep: drop what is known of the device's memory (read again at
    // resume through connect).
    virtual void forgetDeviceState() {}
    virtual void reloadFromDevice() {}
    virtual void refreshPower() {}
    virtual bool isLinkUp() { return true; }
    virtual int applyProfile() { return 0; }
    virtual void refreshUi() { notify(DeviceChange::state); }
    virtual void applyMacroKeys() {}
    virtual void resetToDefault() {}
    // Macros the active profile's keys use, in order of first use (device macro slots).
    virtual std::vector<int> collectMacros() { return {}; }
    virtual int writeKeyTable() { return 0; }
    virtual int writeKeyTableFromList() { return 0; }
    // 0: done or nothing to send; -1: no image could be made; n > 0: too large by n - 1 events.
    virtual int writeMacros(const std::vector<int>& usedMacros) {
        (void)usedMacros;
        return 0;
    }
    virtual int writeConfiguration(int slot, uint8_t firstByte);
    virtual void loadNameCatalogues() {}
    void setKeyNames(std::map<int, std::string> names) { keyNames_ = std::move(names); }
    void clearLightBuffers();
    virtual FunctionPages setFunctionTab(int page);
    int getFunctionTab() const { return functionTab_; }
    virtual void resolveProfilePaths() {}
    virtual std::string getProfileName() const { return {}; }
    virtual void saveProfile() {}
    virtual void setDeviceType(int value) { deviceType_ = value; }
    int getDeviceType() const { return deviceType_; }
    virtual void setLightInfo(const std::array<uint8_t, 14>& info) { lightInfo_ = info; }
    const std::array<uint8_t, 14>& lightInfo() const { return lightInfo_; }
    // The working light record (the mouse keeps its own copy in its working state).
    virtual LightInfo getLightInfo() const { return lightInfoFromBytes(lightInfo_); }
    LightType getLightType() const { return lightTypeOfKind(static_cast<int>(kind())); }
    const EffectCatalogue& lightCatalogue() const { return lightCatalogue_; }

    // The lighting panel's edit flow: the record changed by one control, stored in the active
    // profile, saved, applied, and written to the device. Returns lastWriteResult().
    int editLight(LightControl control, long long value);
    // Audio-reactive lighting; kinds with an audio effect override these.
    virtual bool hasAudioLight() const { return false; }
    virtual AudioLightInfo audioLightInfo() const { return {}; }
    virtual void setAudioLightInfo(const AudioLightInfo& info) { (void)info; }
    // Whether the device shows its audio effect now: the sound capture runs for it then.
    virtual bool showsAudioEffect() const { return false; }
    // 25 band levels from the analyser (any thread).
    virtual void audioInput(const BandArray& levels) { (void)levels; }
    // The audio page's edit flow: the record changed by one control, stored, saved and applied
    // (profile only: nothing is written to the device).
    void editAudioLight(AudioLightControl control, long long value);
    // Result of the last configuration write (1: the device took it; 0: nothing
    // was sent, e.g. no device; other: the failing command's result).
    int lastWriteResult() const { return lastWriteResult_; }

    // The light preview: the engine this kind runs (none: no preview), its thread, and whether
    // the picture is shown. The thread sleeps while nothing can change.
    virtual std::optional<EngineKind> lightEngineKind() const { return std::nullopt; }
    void startLightThread();
    void stopLightThread();
    bool lightThreadRunning() const { return lightThread_ && lightThread_->running(); }
    void setPreviewShown(bool shown);
    bool previewShown() const { return previewShown_.load(); }
    // Synchronised lighting (same mode): while the light sync flag is set, the synchronised
    // thread draws the picture and the device's own light thread rests.
    // Whether the synchronised thread should draw this device now (any thread).
    bool followsSyncLight() const { return lightSync_.load() && previewShown_.load() && connected(); }
    // The synchronised thread's value for every LED (its thread).
    void showSyncLight(uint32_t value);
    // Called on the UI thread when the picture is shown again while the flag is set.
    void setSyncLightWaker(std::function<void()> waker) { syncLightWaker_ = std::move(waker); }
    // The picture's tinting: called on the UI thread with the frame when it changed.
    using LightFrameViewer = std::function<void(const std::vector<uint32_t>& frame)>;
    void setLightFrameViewer(LightFrameViewer viewer) { lightFrameViewer_ = std::move(viewer); }
    uint64_t lightThreadWakeups() const { return lightThread_ ? lightThread_->wakeups() : 0; }
    // How many times the push timer ran (benchmarks).
    uint64_t lightPushes() const { return lightPushes_; }
    virtual void selectKey(int index) { selectedKey_ = index; }
    int selectedKey() const { return selectedKey_; }
    // The firmware version of the device-info block (bytes 1-2, high byte first), filled by each
    // kind when it reads the block at connect; 0 while unknown. The update check reads it.
    uint16_t firmwareVersion() const { return firmwareVersion_.load(); }
    // Whether the list entry should push light frames (timer 1000): only with a light engine.
    virtual bool wantsLightFrames() const { return lightEngineKind().has_value(); }
    // A device that streams frames to itself needs every push (keyboard's host-driven effects).
    virtual bool lightStreamActive() const { return false; }
    // Whether the frame changed since the last push (timer 1000 stays armed only then).
    bool lightFramePending() const { return ledFrame_.version() != pushedFrameVersion_; }

    // Notification interfaces: `which` is the link the interface belongs to.
    void openNotification(LinkMode which, const std::string& path);
    void closeNotification(LinkMode which);
    bool notificationOpen(LinkMode which) const;

    // Identity and presentation, set by the device manager.
    void setIdentity(const DeviceDescriptor& identity);
    const DeviceDescriptor& identity() const { return identity_; }
    DeviceKind kind() const { return identity_.kind; }
    uint16_t role() const { return identity_.role; }
    void setLayoutName(std::string name) { layoutName_ = std::move(name); }
    const std::string& layoutName() const { return layoutName_; }
    void setKeyCount(int count) { keyCount_ = count; }
    int keyCount() const { return keyCount_; }
    void setLedCount(int count);
    int ledCount() const { return ledFrame_.size(); }
    void setDeviceTypeIndex(int index) { deviceTypeIndex_ = index; }
    int deviceTypeIndex() const { return deviceTypeIndex_; }
    void setHasPowerDisplay(bool has) { hasPowerDisplay_ = has; }
    bool hasPowerDisplay() const { return hasPowerDisplay_; }
    void setPowerPaused(bool paused);
    bool powerPaused() const { return powerPaused_; }
    void setLogoLightPosition(int position) { logoLightPosition_ = position; }
    int logoLightPosition() const { return logoLightPosition_; }
    virtual void setProfileName(std::string name) { profileName_ = std::move(name); }
    const std::string& profileName() const { return profileName_; }
    void setProfileFolderName(std::string name) { profileFolderName_ = std::move(name); }
    const std::string& profileFolderName() const { return profileFolderName_; }
    void setLightConfigPrefix(std::string prefix) { lightConfigPrefix_ = std::move(prefix); }
    const std::string& lightConfigPrefix() const { return lightConfigPrefix_; }
    void setListEntry(DeviceListEntry* entry) { listEntry_ = entry; }
    DeviceListEntry* listEntry() const { return listEntry_; }
    void setPowerDisplay(DevicePowerDisplay* display) { powerDisplay_ = display; }
    DevicePowerDisplay* powerDisplay() const { return powerDisplay_; }
    void setLightControl(bool on);
    bool lightControl() const { return lightControl_; }
    void setApplicationActive(bool active) { applicationActive_ = active; }
    bool applicationActive() const { return applicationActive_; }
    void setLightSync(bool on);
    bool lightSync() const { return lightSync_; }
    void setSyncPossible(bool possible) { syncPossible_ = possible; }
    bool syncPossible() const { return syncPossible_; }

    CommandChannel& channel() { return *channel_; }
    const CommandChannel& channel() const { return *channel_; }
    bool connected() const { return channel_->connected(); }
    bool receiverMode() const { return channel_->receiverMode(); }
    UiDispatcher& ui() { return ui_; }

    // The device manager opened, closed or switched the command link.
    virtual void announceLinkChange() { notify(DeviceChange::link); }

    // Viewers of the device (the page, the command line). Called on the UI thread.
    int addChangeListener(DeviceChangeListener listener);
    void removeChangeListener(int id);

protected:
    void notify(DeviceChange change);
    // Called on a notification thread with the first usage of a report.
    virtual void onNotification(LinkMode via, uint16_t usage) { (void)via, (void)usage; }
    // The light engine takes the working record (and the profile's zones and effect list).
    void updateLightEngine(const LightInfo& info, std::vector<LightListEntry> zones = {},
                           std::vector<LightEffectStep> effectList = {});
    // The reactive effect's trigger.
    void triggerLightEffect();
    // Changes the running engine under its thread's lock (nothing without a thread).
    void editLightEngine(const std::function<void(LightEngine&)>& change);
    // Gives a new engine what the kind feeds it besides the light record (before it starts).
    virtual void prepareLightEngine(LightEngine& engine) { (void)engine; }
    // A device whose lights show the host's frames needs the engine even with no picture shown.
    virtual bool lightsFollowFrames() const { return false; }
    void setLightCatalogue(EffectCatalogue catalogue) { lightCatalogue_ = std::move(catalogue); }
    void setLastWriteResult(int result) { lastWriteResult_ = result; }
    // In receiver mode a command goes out only while the receiver still hears the device.
    bool linkGate() { return channel_->CheckReceiverLink(); }
    void setFirmwareVersionFromInfo(const uint8_t* info) {
        firmwareVersion_.store(static_cast<uint16_t>(info[1] << 8 | info[2]));
    }
    // Posts to the UI thread; the task is dropped when this device is gone by then.
    void postToUi(UiDispatcher::Task task);
    // A light thread changed the frame: arm the push timer (posted) unless it already runs.
    void requestLightPush();
    // The own light thread runs while the picture is shown and no synchronised effect is followed.
    void updateLightThreadActive();

    std::shared_ptr<HidBackend> backend_;

private:
    NotificationReader& reader(LinkMode which);

    UiDispatcher& ui_;
    std::unique_ptr<CommandChannel> channel_;
    std::unique_ptr<NotificationReader> wiredNotification_;
    std::unique_ptr<NotificationReader> receiverNotification_;
    DeviceDescriptor identity_{};
    std::string layoutName_, profileName_, profileFolderName_, lightConfigPrefix_ = "quelt_light";
    int keyCount_ = 0;
    int deviceTypeIndex_ = 0;
    int deviceType_ = 0;
    int selectedKey_ = -1;
    int functionTab_ = 1;
    int logoLightPosition_ = -1;
    bool hasPowerDisplay_ = false;
    bool powerPaused_ = false;
    bool lightControl_ = true;
    bool applicationActive_ = true;
    bool syncPossible_ = false;
    std::atomic<bool> lightSync_{false};
    std::atomic<uint16_t> firmwareVersion_{0};
    LedFrame ledFrame_;
    uint64_t pushedFrameVersion_ = 0;
    uint64_t lightPushes_ = 0;
    std::unique_ptr<LightThread> lightThread_;
    std::atomic<bool> previewShown_{true};
    std::function<void()> syncLightWaker_;
    LightFrameViewer lightFrameViewer_;
    EffectCatalogue lightCatalogue_;
    int lastWriteResult_ = 0;
    std::array<uint8_t, 14> lightInfo_{};
    std::map<int, std::string> keyNames_;
    DeviceListEntry* listEntry_ = nullptr;
    DevicePowerDisplay* powerDisplay_ = nullptr;
    std::map<int, DeviceChangeListener> listeners_;
    int nextListenerId_ = 1;
    FunctionPages pages_;
    // Worker threads copy life_ (never written after construction) while the owner resets alive_.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    const std::weak_ptr<int> life_ = alive_;
};

}  // namespace vizor
