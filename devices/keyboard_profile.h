#pragma once
// The keyboard's active profile as the keyboard device uses it: light and audio records, the
// settings, the key list, the custom colour groups, and saving. One implementation keeps the
// profile files of the "keyboard" folder; tests may keep it in memory.

#include <map>
#include <string>
#include <vector>

#include "input/keyboard_ui_keys.h"
#include "lighting/effect_catalogue.h"
#include "profiles/key_record.h"
#include "profiles/profile_records.h"

namespace vizor {

class ProfileStore;

class KeyboardProfile {
public:
    virtual ~KeyboardProfile() = default;

    // Re-reads the active profile (named `profileName`, empty: the store's selected one).
    virtual bool load(const std::string& profileName) = 0;
    virtual bool resetToDefault() = 0;
    virtual bool save() = 0;
    virtual std::string lastSaveError() const { return {}; }

    virtual LightInfo lightInfo() const = 0;
    virtual void storeLightInfo(const LightInfo& info) = 0;
    virtual AudioLightInfo audioLightInfo() const = 0;
    virtual void storeAudioLightInfo(const AudioLightInfo& info) = 0;
    virtual KeyboardSystemStages settings() const = 0;
    virtual void storeSettings(const KeyboardSystemStages& settings) = 0;
    virtual std::vector<KeyAssignment> keyList() const = 0;
    virtual void storeKeyList(const std::vector<KeyAssignment>& keys) = 0;
    // "CustomLightModeGroupIndex" and the colours of group g (LED order, ledCount entries).
    virtual int customGroup() const = 0;
    virtual void storeCustomGroup(int group) = 0;
    virtual std::vector<LedColor> customColours(int group, int ledCount) = 0;
    virtual void storeCustomColours(const std::vector<LedColor>& colours, int group) = 0;
    virtual std::vector<LightListEntry> zones() const { return {}; }

    virtual EffectCatalogue catalogue() const = 0;
    // The keyboard's folder (macros) and the delivered data folder, ending in "/"; may be empty.
    virtual std::string deviceFolder() const { return {}; }
    virtual std::string dataFolder() const { return {}; }
    virtual ProfileStore* store() { return nullptr; }
};

// A profile kept in memory (tests, and programs run without a profile folder): the delivered
// profile's key list and settings.
class MemoryKeyboardProfile : public KeyboardProfile {
public:
    explicit MemoryKeyboardProfile(EffectCatalogue catalogue = defaultCatalogue());

    bool load(const std::string&) override { return true; }
    bool resetToDefault() override;
    bool save() override;

    LightInfo lightInfo() const override { return content_.light; }
    void storeLightInfo(const LightInfo& info) override { content_.light = info; }
    AudioLightInfo audioLightInfo() const override { return content_.audio; }
    void storeAudioLightInfo(const AudioLightInfo& info) override { content_.audio = info; }
    KeyboardSystemStages settings() const override { return content_.settings; }
    void storeSettings(const KeyboardSystemStages& settings) override { content_.settings = settings; }
    std::vector<KeyAssignment> keyList() const override { return content_.keys; }
    void storeKeyList(const std::vector<KeyAssignment>& keys) override { content_.keys = keys; }
    int customGroup() const override { return content_.group; }
    void storeCustomGroup(int group) override { content_.group = group; }
    std::vector<LedColor> customColours(int group, int ledCount) override;
    void storeCustomColours(const std::vector<LedColor>& colours, int group) override;
    EffectCatalogue catalogue() const override { return catalogue_; }

    struct Content {
        LightInfo light;
        AudioLightInfo audio;
        KeyboardSystemStages settings;
        std::vector<KeyAssignment> keys;
        int group = 0;
        std::map<int, std::vector<LedColor>> groups;
    };
    static Content defaults();
    // The keyboard's codes 0-30 in catalogue order.
    static EffectCatalogue defaultCatalogue();
    const Content& saved() const { return saved_; }
    const Content& current() const { return content_; }
    int saveCount() const { return saveCount_; }

private:
    Content content_;
    Content saved_;
    int saveCount_ = 0;
    EffectCatalogue catalogue_;
};

}  // namespace vizor
