#pragma once
// The mouse, over its cable or its receiver: reads its configuration when it connects, keeps it
// in the active profile, writes every change back as one 95-byte record, follows the mouse's
// own notifications and polls its battery. The page maps its controls to the edits below and
// shows state(); it never builds a packet.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/mouse_config_record.h"
#include "devices/mouse_profile.h"
#include "devices/mouse_state.h"
#include "devices/usb_device.h"

namespace vizor {

class CPellwickMouseDevice : public CPellwickUSBDevice {
public:
    static constexpr int kReloadTimer = 1002;
    static constexpr UiDispatcher::Millis kReloadDelay{50};

    CPellwickMouseDevice(std::shared_ptr<HidBackend> backend, UiDispatcher& ui,
                         std::unique_ptr<MouseProfile> profile);

    // Ordered operations.
    void connect() override;
    void reloadFromDevice() override;
    void refreshPower() override;
    bool isLinkUp() override;
    int applyProfile() override;
    void refreshUi() override;
    void resetToDefault() override;
    int writeConfiguration(int slot, uint8_t firstByte) override;
    void saveProfile() override;
    void setLightInfo(const std::array<uint8_t, 14>& info) override;
    FunctionPages setFunctionTab(int page) override;
    std::string getProfileName() const override { return profileName(); }
    void announceLinkChange() override;

    // The sequences (true when they ran to the end).
    bool fullRead();
    // Returns the mouse's active profile slot, or -1 when the read did not complete.
    int readConfiguration();
    // The user picked another profile: load it alone (the mouse's keys do not override it),
    // show it and write it.
    void pickProfile(const std::string& name);

    // User edits. Each stores the change in the active profile, saves it and writes the record
    // (settings the mouse does not keep are only stored). False: the value was refused.
    bool releaseDpiSlider(int stage, int value);
    bool confirmDpiEdit(int stage, long long value);
    bool confirmDpiEditText(int stage, std::string_view text);
    bool setStageEnabled(int stage, bool enabled);
    bool selectStage(int stage);
    bool setStageColour(int stage, uint8_t red, uint8_t green, uint8_t blue);
    bool editSetting(MouseSetting setting, int value);

    // Result of the last record write an edit made (1: the mouse took it; 0: nothing was sent,
    // e.g. no mouse or the receiver does not hear it; other: the failing command's result).
    int lastWriteResult() const { return lastWriteResult_; }
    // Why the last save of the profile wrote nothing (empty after a save that worked): the
    // page and vizorctl say "profile not saved: <reason>".
    const std::string& profileSaveError() const { return profileSaveError_; }
    // How many saves failed so far (a page tells each failure once).
    int profileSaveFailures() const { return profileSaveFailures_; }

    const MouseWorkingState& state() const { return state_; }
    const MouseConfigRecord& configRecord() const { return record_; }
    const std::vector<int>& keySlotMap() const { return keySlotMap_; }
    const std::array<uint8_t, 34>& deviceInfo() const { return deviceInfo_; }
    MouseProfile& profile() { return *profile_; }
    // Whether stage i's enable box may be changed now (page: the box's enabled state).
    bool stageEnableEditable(int stage) const;

protected:
    void onNotification(LinkMode via, uint16_t usage) override;

private:
    void storeStagesAndWrite();
    void saveToProfile();
    void storeSettingsAndWrite(bool send);
    void updateLinkState();
    std::vector<MouseDpiStage> stagesOfLastRecord() const;

    std::unique_ptr<MouseProfile> profile_;
    MouseWorkingState state_;
    MouseConfigRecord record_{};
    std::array<uint8_t, 34> deviceInfo_{};
    std::array<uint8_t, 512> keyLayout_{};
    std::array<uint8_t, 512> keyTable_{};
    std::vector<int> keySlotMap_;
    bool profileOnlyKeys_ = false;
    int lastWriteResult_ = 0;
    std::string profileSaveError_;
    int profileSaveFailures_ = 0;
};

}  // namespace vizor
