#pragma once
// The headset's active profile in the profile store on disk: the "HD" folder's profile list,
// the selected profile document (lights and audio settings) and the delivered default profile.

#include <memory>
#include <string>
#include <vector>

#include "devices/headset_device_profile.h"
#include "devices/stored_profile_files.h"
#include "profiles/headset_profile.h"

namespace vizor {

class StoredHeadsetProfile : public HeadsetDeviceProfile {
public:
    // profileFolder: the headset's user folder; dataFolder: the delivered "DefaultData" folder.
    // Both end in "/". Defaults: the user's folders.
    StoredHeadsetProfile();
    StoredHeadsetProfile(std::string profileFolder, std::string defaultDataFolder);

    // Audio settings.
    HeadsetSystemSetStages readSettings() override { return profile_->readHeadsetSystem(); }
    void writeSettings(const HeadsetSystemSetStages& value) override { profile_->writeHeadsetSystem(value); }
    std::vector<int> readEqBands(int preset) override { return profile_->readEqBands(preset); }
    void writeEqBands(int preset, const std::vector<int>& bands) override { profile_->writeEqBands(preset, bands); }
    std::vector<std::string> readCustomNames() override { return profile_->readCustomEqNames(); }
    void writeCustomNames(const std::vector<std::string>& value) override { profile_->writeCustomEqNames(value); }
    std::vector<int> readCustomBands(int slot) override { return profile_->readCustomEqBands(slot); }
    void writeCustomBands(int slot, const std::vector<int>& bands) override {
        profile_->writeCustomEqBands(slot, bands);
    }

    // Lights and the profile as a whole.
    bool load(const std::string& profileName) override;
    bool resetToDefault() override;
    bool save() override { return profile_->save(); }
    LightInfo lightInfo() const override { return profile_->lightInfo(); }
    void storeLightInfo(const LightInfo& info) override { profile_->writeLightInfo(info); }
    std::vector<LightListEntry> zones() const override { return profile_->readLightList(); }
    EffectCatalogue catalogue() const override { return files_.catalogue(); }
    ProfileStore* store() override { return &files_.store(); }

    std::string lastSaveError() const { return profile_->lastSaveError(); }
    std::vector<std::string> takeNotices();
    const std::string& profilePath() const { return profile_->profilePath(); }

private:
    void openSelected();

    StoredProfileFiles files_;
    std::unique_ptr<CDu6533Profiledata> profile_;
    std::vector<std::string> notices_;
};

}  // namespace vizor
