/*
 * Implements StoredLightProfile for devices whose profile holds only lighting. It pairs a
 * StoredProfileFiles over the given folders with a CBasicProfiledata that is replaced on every
 * load or reset.
 */
#include "devices/light_profile.h"

#include "profiles/data_paths.h"

namespace vizor {

StoredLightProfile::StoredLightProfile(const std::string& folderName, int deviceKind, CatalogueType type)
    : StoredLightProfile(userProfileFolder(folderName), defaultDataFolder(), folderName, deviceKind, type) {}

StoredLightProfile::StoredLightProfile(const std::string& profileFolder, const std::string& defaultDataFolder,
                                       const std::string& folderName, int deviceKind, CatalogueType type)
    : files_(profileFolder, defaultDataFolder, folderName, deviceKind, type) {
    openSelected();
}

void StoredLightProfile::openSelected() {
    // A fresh object per open keeps earlier values from lingering, and the light info is read
    // right after loading.
    profile_ = std::make_unique<CBasicProfiledata>();
    files_.open(*profile_);
    profile_->readLightInfo();
}

bool StoredLightProfile::load(const std::string& profileName) {
    files_.select(profileName);
    openSelected();
    // Empty or unknown names keep the selection. The profile is still reopened, so writes not yet
    // saved are dropped.
    return !profile_->entry().isNull();
}

bool StoredLightProfile::resetToDefault() {
    // The result of the reset is returned, but the profile is reopened regardless.
    const bool ok = files_.reset();
    openSelected();
    return ok;
}

bool StoredLightProfile::save() { return profile_->save(); }

LightInfo StoredLightProfile::lightInfo() const { return profile_->lightInfo(); }

void StoredLightProfile::storeLightInfo(const LightInfo& info) { profile_->writeLightInfo(info); }

std::vector<LightListEntry> StoredLightProfile::zones() const { return profile_->readLightList(); }

}  // namespace vizor
