#pragma once
// The mouse's active profile in the profile store on disk: the "mouse" folder's profile list,
// the selected profile document, and the delivered default profile and light catalogue.

#include <memory>
#include <string>

#include "devices/mouse_profile.h"
#include "profiles/mouse_profile.h"
#include "profiles/profile_store.h"
#include "devices/stored_profile_files.h"

namespace vizor {

class StoredMouseProfile : public MouseProfile {
public:
    // profileFolder: the mouse's user folder; dataFolder: the delivered "DefaultData" folder.
    // Both end in "/". Defaults: the user's folders.
    StoredMouseProfile();
    StoredMouseProfile(std::string profileFolder, std::string defaultDataFolder);

    bool load(const std::string& profileName) override;
    bool resetToDefault() override;
    bool save() override;

    std::vector<MouseDpiStage> dpiStages() const override;
    int activeStage() const override;
    MouseSettings settings() const override;
    MouseLight light() const override;
    void storeDpiStages(const std::vector<MouseDpiStage>& stages) override;
    void storeActiveStage(int stage) override;
    void storeSettings(const MouseSettings& settings) override;
    void storeLight(const MouseLight& light) override;
    AudioLightInfo audioLight() const override { return profile_->readAudioLightInfo(); }
    void storeAudioLight(const AudioLightInfo& info) override { profile_->writeAudioLightInfo(info); }
    void storeDeviceKeys(std::span<const uint8_t> keyTable, const std::vector<int>& keySlotMap) override;
    std::vector<int> effectCodes() const override { return files_.catalogue().codes(); }
    EffectCatalogue catalogue() const override { return files_.catalogue(); }
    std::vector<LightEffectStep> userEffect() const override { return profile_->readCustomLightEffect(); }
    std::string lastSaveError() const override { return profile_->lastSaveError(); }
    std::vector<std::string> takeNotices() override;

    std::vector<KeyAssignment> keyList() const override;
    void storeKeyList(const std::vector<KeyAssignment>& keys) override;
    std::string deviceFolder() const override { return files_.store().profileFolder(); }
    std::string dataFolder() const override { return defaultDataFolder_; }
    ProfileStore* store() override { return &files_.store(); }
    const std::string& profilePath() const { return profile_->profilePath(); }

private:
    void openSelected();

    std::string defaultDataFolder_;
    StoredProfileFiles files_;
    std::unique_ptr<CMouseProfiledata> profile_;
    std::vector<std::string> notices_;  // of profile objects already replaced
};

}  // namespace vizor
