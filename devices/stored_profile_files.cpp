#include "devices/stored_profile_files.h"

namespace vizor {

StoredProfileFiles::StoredProfileFiles(const std::string& profileFolder, const std::string& defaultDataFolder,
                                       const std::string& documentName, int deviceKind, CatalogueType type)
    : defaultProfileFile_(defaultDataFolder + documentName + ".Json"), type_(type) {
    store_.setDeviceKind(deviceKind);
    store_.setFolders(profileFolder, defaultProfileFile_);
    store_.initProfiles();
    catalogue_.load(defaultDataFolder + kLightCatalogueFile, type);
    catalogue_.loadUserNames(profileFolder + "quelt_light.config", type);
}

void StoredProfileFiles::select(const std::string& name) {
    if (name.empty() || name == store_.profileName())
        return;
    const auto& names = store_.names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            store_.selectProfile(static_cast<int>(i));
            return;
        }
}

void StoredProfileFiles::open(CBasicProfiledata& profile) const {
    profile.setDefaultProfilePath(defaultProfileFile_);
    profile.setProfilePath(store_.activeProfilePath());
    profile.loadProfile(store_.activeProfilePath());
    // The user's own modes follow the catalogue's effects; their effect lists lie beside the
    // light configuration.
    const std::string lightConfig = store_.profileFolder() + "quelt_light.config";
    profile.setLightConfigPath(lightConfig);
    profile.setBuiltinEffectCount(static_cast<int>(catalogue_.size()));
    // The modes' effects come from the same device type's list as their names.
    profile.setLightModeList(static_cast<int>(type_));
    profile.loadLightConfig(lightConfig);
}

}  // namespace vizor
