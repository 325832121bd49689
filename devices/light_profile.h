#pragma once
// The active profile of a device whose settings are its lighting (the mouse pad, the headset's
// lights): the light record, the zone list, the light catalogue, and saving. One implementation
// keeps the profile files of the device's profile store; tests may keep it in memory.

#include <memory>
#include <string>
#include <vector>

#include "lighting/effect_catalogue.h"
#include "profiles/basic_profile.h"
#include "profiles/profile_records.h"
#include "profiles/profile_store.h"
#include "devices/stored_profile_files.h"

namespace vizor {

class LightProfile {
public:
    virtual ~LightProfile() = default;

    // Re-reads the active profile (named `profileName`, empty: the store's selected one).
    virtual bool load(const std::string& profileName) = 0;
    virtual bool resetToDefault() = 0;
    virtual bool save() = 0;

    virtual LightInfo lightInfo() const = 0;
    virtual void storeLightInfo(const LightInfo& info) = 0;
    virtual std::vector<LightListEntry> zones() const = 0;
    virtual EffectCatalogue catalogue() const = 0;
    // The effect list of the selected user light mode (effect index past the catalogue's).
    virtual std::vector<LightEffectStep> userEffect() const { return {}; }
    // The profile store behind it (profile commands), or null.
    virtual ProfileStore* store() { return nullptr; }
};

class MemoryLightProfile : public LightProfile {
public:
    explicit MemoryLightProfile(EffectCatalogue catalogue = {}) : catalogue_(std::move(catalogue)) {}

    bool load(const std::string&) override { return true; }
    bool resetToDefault() override {
        info_ = {};
        return save();
    }
    bool save() override {
        saved_ = info_;
        ++saveCount_;
        return true;
    }
    LightInfo lightInfo() const override { return info_; }
    void storeLightInfo(const LightInfo& info) override { info_ = info; }
    std::vector<LightListEntry> zones() const override { return zones_; }
    EffectCatalogue catalogue() const override { return catalogue_; }

    void setZones(std::vector<LightListEntry> zones) { zones_ = std::move(zones); }
    const LightInfo& saved() const { return saved_; }
    int saveCount() const { return saveCount_; }

private:
    LightInfo info_{};
    LightInfo saved_{};
    int saveCount_ = 0;
    std::vector<LightListEntry> zones_;
    EffectCatalogue catalogue_;
};

// The profiles of one device kind in its user folder ("MousePad", "HD"), its delivered default
// document (DefaultData/<folder>.Json) and its part of "default_light.json".
class StoredLightProfile : public LightProfile {
public:
    StoredLightProfile(const std::string& folderName, int deviceKind, CatalogueType type);
    // profileFolder and defaultDataFolder end in "/".
    StoredLightProfile(const std::string& profileFolder, const std::string& defaultDataFolder,
                       const std::string& folderName, int deviceKind, CatalogueType type);

    bool load(const std::string& profileName) override;
    bool resetToDefault() override;
    bool save() override;
    LightInfo lightInfo() const override;
    void storeLightInfo(const LightInfo& info) override;
    std::vector<LightListEntry> zones() const override;
    EffectCatalogue catalogue() const override { return files_.catalogue(); }
    std::vector<LightEffectStep> userEffect() const override { return profile_->readCustomLightEffect(); }
    ProfileStore* store() override { return &files_.store(); }
    const std::string& profilePath() const { return profile_->profilePath(); }

private:
    void openSelected();

    StoredProfileFiles files_;
    std::unique_ptr<CBasicProfiledata> profile_;
};

}  // namespace vizor
