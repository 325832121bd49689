#include "devices/stored_headset_profile.h"

#include "devices/device_tables.h"
#include "profiles/data_paths.h"

namespace vizor {
namespace {

constexpr const char* kHeadsetFolder = "HD";

}  // namespace

StoredHeadsetProfile::StoredHeadsetProfile()
    : StoredHeadsetProfile(userProfileFolder(kHeadsetFolder), defaultDataFolder()) {}

StoredHeadsetProfile::StoredHeadsetProfile(std::string profileFolder, std::string defaultDataFolder)
    : defaultDataFolder_(std::move(defaultDataFolder)) {
    store_.setDeviceKind(static_cast<int>(DeviceKind::headset));
    store_.setFolders(profileFolder, defaultDataFolder_ + kHeadsetFolder + ".Json");
    store_.initProfiles();
    catalogue_.load(defaultDataFolder_ + kLightCatalogueFile, CatalogueType::headset);
    catalogue_.loadUserNames(profileFolder + "quelt_light.config", CatalogueType::headset);
    openSelected();
}

void StoredHeadsetProfile::openSelected() {
    // Notices of the document left behind are kept: they are still news to the user.
    if (profile_)
        for (std::string& notice : profile_->takeNotices()) notices_.push_back(std::move(notice));
    profile_ = std::make_unique<CDu6533Profiledata>();
    profile_->setDefaultProfilePath(defaultDataFolder_ + kHeadsetFolder + ".Json");
    profile_->setProfilePath(store_.activeProfilePath());
    profile_->loadProfile(store_.activeProfilePath());
    profile_->readHeadsetSystem();
    profile_->readLightInfo();
}

bool StoredHeadsetProfile::load(const std::string& profileName) {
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

bool StoredHeadsetProfile::resetToDefault() {
    const bool ok = store_.resetProfile().ok();
    openSelected();
    return ok;
}

std::vector<std::string> StoredHeadsetProfile::takeNotices() {
    std::vector<std::string> notices = store_.takeNotices();
    for (std::string& notice : notices_) notices.push_back(std::move(notice));
    notices_.clear();
    for (std::string& notice : profile_->takeNotices()) notices.push_back(std::move(notice));
    return notices;
}

}  // namespace vizor
