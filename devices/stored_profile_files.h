#pragma once
// What the profiles of every device kind on disk share: the kind's profile store over its user
// folder and its delivered default document, its part of the light catalogue with the user's
// own mode names, and opening the active profile into a fresh profile object.

#include <string>

#include "lighting/effect_catalogue.h"
#include "profiles/basic_profile.h"
#include "profiles/profile_store.h"

namespace vizor {

class StoredProfileFiles {
public:
    // profileFolder and defaultDataFolder end in "/"; the default document is
    // <defaultDataFolder><documentName>.Json.
    StoredProfileFiles(const std::string& profileFolder, const std::string& defaultDataFolder,
                       const std::string& documentName, int deviceKind, CatalogueType type);

    ProfileStore& store() { return store_; }
    const ProfileStore& store() const { return store_; }
    const EffectCatalogue& catalogue() const { return catalogue_; }

    // Selects the profile named `name`; empty or unknown: the selection stays.
    void select(const std::string& name);
    // Loads the store's active profile into `profile` (a fresh object: nothing of an earlier
    // profile lingers), with the user's light modes ("quelt_light.config").
    void open(CBasicProfiledata& profile) const;
    // The active profile back to the delivered default.
    bool reset() { return store_.resetProfile().ok(); }

private:
    std::string defaultProfileFile_;
    CatalogueType type_;
    ProfileStore store_;
    EffectCatalogue catalogue_;
};

}  // namespace vizor
