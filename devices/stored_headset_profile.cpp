/*
 * Combines a StoredProfileFiles for the "HD" folder with a CDu6533Profiledata document that is
 * rebuilt on every load or reset. takeNotices merges notices from three sources: the store,
 * documents already replaced, and the current document.
 */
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
    : files_(profileFolder, defaultDataFolder, kHeadsetFolder, static_cast<int>(DeviceKind::headset),
             CatalogueType::headset) {
    openSelected();
}

void StoredHeadsetProfile::openSelected() {
    // Notices of the document left behind are kept: they are still news to the user.
    if (profile_)
        for (std::string& notice : profile_->takeNotices()) notices_.push_back(std::move(notice));
    // A new object per open keeps load and reset from seeing values of the previous document.
    profile_ = std::make_unique<CDu6533Profiledata>();
    files_.open(*profile_);
    profile_->readHeadsetSystem();
    profile_->readLightInfo();
}

bool StoredHeadsetProfile::load(const std::string& profileName) {
    files_.select(profileName);
    openSelected();
    // Success means the reopened document has an entry. An unknown name simply reloads the current
    // profile.
    return !profile_->entry().isNull();
}

bool StoredHeadsetProfile::resetToDefault() {
    const bool ok = files_.reset();
    openSelected();
    // The document is reopened even when the reset fails, and the reset's own result is returned.
    return ok;
}

std::vector<std::string> StoredHeadsetProfile::takeNotices() {
    std::vector<std::string> notices = files_.store().takeNotices();
    for (std::string& notice : notices_) notices.push_back(std::move(notice));
    // The list is cleared so that each held notice is handed out only once.
    notices_.clear();
    for (std::string& notice : profile_->takeNotices()) notices.push_back(std::move(notice));
    return notices;
}

}  // namespace vizor
