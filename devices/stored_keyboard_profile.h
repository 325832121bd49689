/*
 * Declares the file-backed KeyboardProfile. The object behind profile_ is swapped on every load
 * and reset, and the inline accessors dereference it on each call, so they always reach the
 * current document. settings_ and group_ are copies kept beside it, taken when a document is
 * opened and updated by their store methods.
 */
#pragma once
// The keyboard's active profile in the profile store on disk: the "keyboard" folder's profile
// list, the selected profile document, the delivered default profile and light catalogue.

#include <memory>
#include <string>

#include "devices/keyboard_profile.h"
#include "profiles/keyboard_profile.h"
#include "profiles/profile_store.h"

namespace vizor {

class StoredKeyboardProfile : public KeyboardProfile {
public:
    StoredKeyboardProfile();
    // Both folders end in "/".
    StoredKeyboardProfile(std::string profileFolder, std::string defaultDataFolder);

    bool load(const std::string& profileName) override;
    bool resetToDefault() override;
    bool save() override;
    // The error comes from the current document, so a load or reset that replaces it also discards
    // the error.
    std::string lastSaveError() const override { return profile_->lastSaveError(); }

    LightInfo lightInfo() const override { return profile_->lightInfo(); }
    void storeLightInfo(const LightInfo& info) override { profile_->writeLightInfo(info); }
    AudioLightInfo audioLightInfo() const override { return profile_->audioLightInfo(); }
    void storeAudioLightInfo(const AudioLightInfo& info) override { profile_->writeAudioLightInfo(info); }
    // Served from the cache, not from the document.
    KeyboardSystemStages settings() const override { return settings_; }
    void storeSettings(const KeyboardSystemStages& settings) override;
    std::vector<KeyAssignment> keyList() const override { return profile_->readKeyList(); }
    void storeKeyList(const std::vector<KeyAssignment>& keys) override { profile_->writeKeyList(keys); }
    // Also cached: it is set when a document is opened and by storeCustomGroup.
    int customGroup() const override { return group_; }
    void storeCustomGroup(int group) override;
    // Unlike the group, the colours are read from the document on every call, for the ledCount the
    // caller gives.
    std::vector<LedColor> customColours(int group, int ledCount) override;
    void storeCustomColours(const std::vector<LedColor>& colours, int group) override;
    std::vector<LightListEntry> zones() const override { return profile_->readLightList(); }

    // Returns a copy of the catalogue loaded at construction. Neither load nor reset reloads it.
    EffectCatalogue catalogue() const override { return catalogue_; }
    std::string deviceFolder() const override { return store_.profileFolder(); }
    std::string dataFolder() const override { return defaultDataFolder_; }
    ProfileStore* store() override { return &store_; }

private:
    void openSelected();

    // Kept because openSelected builds the default document path from it on every open.
    std::string defaultDataFolder_;
    ProfileStore store_;
    std::unique_ptr<CKeyboardProfiledata> profile_;
    EffectCatalogue catalogue_;
    KeyboardSystemStages settings_{};
    int group_ = 0;
};

}  // namespace vizor
