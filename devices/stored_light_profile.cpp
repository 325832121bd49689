#include "devices/light_profile.h"

#include "profiles/data_paths.h"

namespace vizor {

StoredLightProfile::StoredLightProfile(const std::string& folderName, int deviceKind, CatalogueType type)
    : StoredLightProfile(userProfileFolder(folderName), defaultDataFolder(), folderName, deviceKind, type) {}

StoredLightProfile::StoredLightProfile(const std::string& profileFolder, const std::string& defaultDataFolder,
                                       const std::string& folderName, int deviceKind, CatalogueType type)
    : defaultProfileFile_(defaultDataFolder + folderName + ".Json"),
      profile_(std::make_unique<CBasicProfiledata>()) {
    store_.setDeviceKind(deviceKind);
    store_.setFolders(profileFolder, defaultProfileFile_);
    store_.initProfiles();
    catalogue_.load(defaultDataFolder + kLightCatalogueFile, type);
    catalogue_.loadUserNames(profileFolder + "quelt_light.config", type);
    openSelected();
}

void StoredLightProfile::openSelected() {
    // A fresh object: nothing of an earlier profile lingers.
    profile_ = std::make_unique<CBasicProfiledata>();
    profile_->setDefaultProfilePath(defaultProfileFile_);
    profile_->setProfilePath(store_.activeProfilePath());
    profile_->loadProfile(store_.activeProfilePath());
    profile_->readLightInfo();
}

bool StoredLightProfile::load(const std::string& profileName) {
    if (!profileName.empty() && profileName != store_.profileName()) {
        const auto& names = store_.names();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == profileName) {
                store_.selectProfile(static_cast<int>(i));
                break;
            }
    }
    openSelected();
    return !profile_->entry().isNull();
}

bool StoredLightProfile::resetToDefault() {
    const bool ok = store_.resetProfile().ok();
    openSelected();
    return ok;
}

bool StoredLightProfile::save() { return profile_->save(); }

LightInfo StoredLightProfile::lightInfo() const { return profile_->lightInfo(); }

void StoredLightProfile::storeLightInfo(const LightInfo& info) { profile_->writeLightInfo(info); }

std::vector<LightListEntry> StoredLightProfile::zones() const { return profile_->readLightList(); }

}  // namespace vizor
