/*
 * Keeps the keyboard's ProfileStore, catalogue and current CKeyboardProfiledata, and sets them up
 * the same way StoredProfileFiles does for the other kinds. It also caches the keyboard system
 * settings and the custom light group from each opened document. openSelected refreshes these
 * caches, and their store methods update them while also writing to the document. All other
 * accessors go straight to the document.
 */
#include "devices/stored_keyboard_profile.h"

#include "devices/device_tables.h"
#include "profiles/data_paths.h"

namespace vizor {
namespace {

constexpr const char* kKeyboardFolder = "keyboard";

}  // namespace

StoredKeyboardProfile::StoredKeyboardProfile()
    : StoredKeyboardProfile(userProfileFolder(kKeyboardFolder), defaultDataFolder()) {}

StoredKeyboardProfile::StoredKeyboardProfile(std::string profileFolder, std::string defaultDataFolder)
    : defaultDataFolder_(std::move(defaultDataFolder)), profile_(std::make_unique<CKeyboardProfiledata>()) {
    store_.setDeviceKind(static_cast<int>(DeviceKind::keyboardWired));
    // The default document is <defaultDataFolder>keyboard.Json; for example, "/data/" gives
    // "/data/keyboard.Json".
    store_.setFolders(profileFolder, defaultDataFolder_ + kKeyboardFolder + ".Json");
    store_.initProfiles();
    catalogue_.load(defaultDataFolder_ + kLightCatalogueFile, CatalogueType::keyboard);
    catalogue_.loadUserNames(profileFolder + "quelt_light.config", CatalogueType::keyboard);
    openSelected();
}

void StoredKeyboardProfile::openSelected() {
    // A fresh object: nothing of an earlier profile lingers.
    profile_ = std::make_unique<CKeyboardProfiledata>();
    profile_->setDefaultProfilePath(defaultDataFolder_ + kKeyboardFolder + ".Json");
    profile_->setProfilePath(store_.activeProfilePath());
    // The active path is queried twice, so both calls must see the same selection.
    profile_->loadProfile(store_.activeProfilePath());
    profile_->readLightInfo();
    profile_->readAudioLightInfo();
    settings_ = profile_->readKeyboardSystem();
    group_ = profile_->readCustomLightGroup();
}

bool StoredKeyboardProfile::load(const std::string& profileName) {
    // An empty name, the active name or an unknown name all keep the selection. In every case the
    // document is reopened, so writes not yet saved are dropped.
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

bool StoredKeyboardProfile::resetToDefault() {
    // The result of the reset is returned, but the document is reopened either way.
    const bool ok = store_.resetProfile().ok();
    openSelected();
    return ok;
}

bool StoredKeyboardProfile::save() { return profile_->save(); }

void StoredKeyboardProfile::storeSettings(const KeyboardSystemStages& settings) {
    // The cache is set first so that settings() answers with the new values immediately.
    settings_ = settings;
    profile_->writeKeyboardSystem(settings);
}

void StoredKeyboardProfile::storeCustomGroup(int group) {
    group_ = group;
    profile_->writeCustomLightGroup(group);
}

std::vector<LedColor> StoredKeyboardProfile::customColours(int group, int ledCount) {
    return profile_->readCustomLightColors(group, ledCount);
}

void StoredKeyboardProfile::storeCustomColours(const std::vector<LedColor>& colours, int group) {
    profile_->writeCustomLightColors(colours, group);
}

}  // namespace vizor
