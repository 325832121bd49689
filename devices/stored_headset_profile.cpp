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
    : defaultDataFolder_(std::move(defaultDataFolder)), profile_(std::make_unique<CDu6533Profiledata>()) {
    store_.setDeviceKind(static_cast<int>(DeviceKind::headset));
    store_.setFolders(profileFolder, defaultDataFolder_ + kHeadsetFolder + ".Json");
    store_.initProfiles();
    profile_->setDefaultProfilePath(defaultDataFolder_ + kHeadsetFolder + ".Json");
    profile_->setProfilePath(store_.activeProfilePath());
    profile_->loadProfile(store_.activeProfilePath());
    profile_->readHeadsetSystem();
}

std::vector<std::string> StoredHeadsetProfile::takeNotices() {
    std::vector<std::string> notices = store_.takeNotices();
    for (std::string& notice : profile_->takeNotices()) notices.push_back(std::move(notice));
    return notices;
}

}  // namespace vizor
