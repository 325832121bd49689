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
#include "devices/key_download.h"
#include "input/macro_library.h"
#include "input/recoil_patterns.h"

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
    LightInfo getLightInfo() const override;
    // The music effect's page keeps its record in the profile (the mouse plays it itself).
    bool hasAudioLight() const override { return true; }
    AudioLightInfo audioLightInfo() const override { return profile_->audioLight(); }
    void setAudioLightInfo(const AudioLightInfo& info) override { profile_->storeAudioLight(info); }
    std::optional<EngineKind> lightEngineKind() const override { return EngineKind::mouse; }
    FunctionPages setFunctionTab(int page) override;
    std::string getProfileName() const override { return profileName(); }
    void announceLinkChange() override;
    void applyMacroKeys() override;
    std::vector<int> collectMacros() override;
    int writeKeyTable() override;
    int writeKeyTableFromList() override;
    int writeMacros(const std::vector<int>& usedMacros) override;
    void loadNameCatalogues() override;

    // The sequences (true when they ran to the end).
    bool fullRead();
    // Returns the mouse's active profile slot, or -1 when the read did not complete.
    int readConfiguration();

    // Keys. The working key list is state().keys; assignKey changes one button's current record
    // (kept in the profile in memory), saveProfile() writes it, downloadKeys() sends it.
    bool assignKey(int button, const KeyRecord& current);
    bool resetKey(int button);
    using KeyDownload = vizor::KeyDownload;
    // "key_butt_prosave": the used macros, then the key table unless the macros did not fit.
    KeyDownload downloadKeys();
    // The profile switch of the profile list: select entry index of the store (when there is
    // one), load it alone (the mouse's keys do not override it), show and write it, then the
    // macros and the key table.
    KeyDownload switchProfile(int index);
    // The same for a profile named by its name (no store: the profile in memory).
    KeyDownload pickProfile(const std::string& name);

    // Macros of the mouse's folder.
    MacroLibrary& macros() { return macros_; }
    const std::vector<std::string>& macroNames() const { return macroNames_; }
    bool macroInUse(int macro) const;
    using MacroRemoval = vizor::MacroRemoval;
    // Deletes the macro with its key clean-up in every profile, and sends the keys again when
    // the active profile's changed.
    MacroRemoval deleteMacro(int macro);

    // Recoil patterns and their download (the result of the image write; 0 nothing sent).
    RecoilPatterns& recoil() { return recoil_; }
    int downloadRecoil();
    // Whether the mouse's configuration record was read since it (re)connected or the system
    // woke up. Until then the working state is only the profile's, and no record is written:
    // it would put the profile's values over what the mouse holds.
    bool configurationRead() const { return configurationRead_; }
    // The system goes to sleep: what the mouse holds is unknown until it is read again.
    void forgetDeviceState() override;

    // User edits. Each stores the change in the active profile, saves it and writes the record
    // (settings the mouse does not keep are only stored). False: the value was refused.
    bool releaseDpiSlider(int stage, int value);
    bool confirmDpiEdit(int stage, long long value);
    bool confirmDpiEditText(int stage, std::string_view text);
    bool setStageEnabled(int stage, bool enabled);
    bool selectStage(int stage);
    bool setStageColour(int stage, uint8_t red, uint8_t green, uint8_t blue);
    bool editSetting(MouseSetting setting, int value);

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
    int sendRecord(int slot, uint8_t firstByte);
    void storeStagesAndWrite();
    void saveToProfile();
    void storeSettingsAndWrite(bool send);
    void updateLinkState();
    // ReadDeviceInfo behind the receiver gate; false when it did not answer.
    bool readInfo(std::array<uint8_t, 34>& info);
    int slotCount() const { return deviceInfo_[5]; }
    std::vector<MouseDpiStage> stagesOfLastRecord() const;

    std::unique_ptr<MouseProfile> profile_;
    MouseWorkingState state_;
    MouseConfigRecord record_{};
    std::array<uint8_t, 34> deviceInfo_{};
    std::array<uint8_t, 512> keyLayout_{};
    std::array<uint8_t, 512> keyTable_{};
    std::vector<int> keySlotMap_;
    bool profileOnlyKeys_ = false;
    bool configurationRead_ = false;
    std::string profileSaveError_;
    int profileSaveFailures_ = 0;
    MacroLibrary macros_;
    std::vector<std::string> macroNames_;
    RecoilPatterns recoil_;
};

}  // namespace vizor
