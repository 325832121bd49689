#pragma once
// The mouse's active profile as the mouse device uses it: its sections in working form, and
// saving. One implementation keeps the profile files of the profile store; tests may keep it
// in memory.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devices/mouse_state.h"
#include "profiles/key_record.h"
#include "profiles/profile_records.h"
#include "lighting/effect_catalogue.h"

namespace vizor {

class ProfileStore;

class MouseProfile {
public:
    virtual ~MouseProfile() = default;

    // Re-reads the active profile (named `profileName`, empty: the store's selected one).
    virtual bool load(const std::string& profileName) = 0;
    // Replaces the active profile by the delivered default profile and saves it.
    virtual bool resetToDefault() = 0;
    virtual bool save() = 0;

    virtual std::vector<MouseDpiStage> dpiStages() const = 0;
    virtual int activeStage() const = 0;
    virtual MouseSettings settings() const = 0;
    virtual MouseLight light() const = 0;

    virtual void storeDpiStages(const std::vector<MouseDpiStage>& stages) = 0;
    virtual void storeActiveStage(int stage) = 0;
    virtual void storeSettings(const MouseSettings& settings) = 0;
    virtual void storeLight(const MouseLight& light) = 0;
    // The record of the audio page (the music effect shows the keyboard's audio controls).
    virtual AudioLightInfo audioLight() const { return {}; }
    virtual void storeAudioLight(const AudioLightInfo& info) { (void)info; }
    // The mouse's own key table and where each logical button sits in it.
    virtual void storeDeviceKeys(std::span<const uint8_t> keyTable, const std::vector<int>& keySlotMap) = 0;

    // Device code of each effect of the mouse's light catalogue, in catalogue order.
    virtual std::vector<int> effectCodes() const = 0;

    // Why the last save() wrote nothing (empty when it worked).
    virtual std::string lastSaveError() const { return {}; }
    // What the user must be told about the profile files (a damaged list or document kept
    // aside and rebuilt), each once.
    virtual std::vector<std::string> takeNotices() { return {}; }

    // The profile's "KeyList" (current and default assignment of each logical button).
    virtual std::vector<KeyAssignment> keyList() const = 0;
    virtual void storeKeyList(const std::vector<KeyAssignment>& keys) = 0;
    // The mouse's folder (profiles, macros, recoil patterns) and the delivered data folder,
    // both ending in "/"; empty when there is none.
    virtual std::string deviceFolder() const = 0;
    virtual std::string dataFolder() const = 0;
    // The profile store behind the profile, when there is one.
    virtual ProfileStore* store() { return nullptr; }
    // The mouse's light catalogue (names, visibility, codes, user mode names).
    // The effect list of the selected user light mode (effect index past the catalogue's),
    // played by the preview; empty for the catalogue's effects.
    virtual std::vector<LightEffectStep> userEffect() const { return {}; }
    virtual EffectCatalogue catalogue() const {
        EffectCatalogue c;
        const std::vector<int> codes = effectCodes();
        c.setEntries(std::vector<std::string>(codes.size()), std::vector<bool>(codes.size(), true), codes);
        return c;
    }
};

// A profile kept in memory (tests, and programs run without a profile folder).
class MemoryMouseProfile : public MouseProfile {
public:
    struct Content {
        std::vector<MouseDpiStage> stages;
        int activeStage = 0;
        MouseSettings settings;
        MouseLight light;
        AudioLightInfo audio;
        std::vector<uint8_t> deviceKeys;
        std::vector<int> keySlotMap;
        std::vector<KeyAssignment> keys;
    };

    MemoryMouseProfile();

    bool load(const std::string&) override { return true; }
    bool resetToDefault() override;
    bool save() override;

    std::vector<MouseDpiStage> dpiStages() const override { return content_.stages; }
    int activeStage() const override { return content_.activeStage; }
    MouseSettings settings() const override { return content_.settings; }
    MouseLight light() const override { return content_.light; }
    void storeDpiStages(const std::vector<MouseDpiStage>& stages) override { content_.stages = stages; }
    void storeActiveStage(int stage) override { content_.activeStage = stage; }
    void storeSettings(const MouseSettings& settings) override { content_.settings = settings; }
    void storeLight(const MouseLight& light) override { content_.light = light; }
    AudioLightInfo audioLight() const override { return content_.audio; }
    void storeAudioLight(const AudioLightInfo& info) override { content_.audio = info; }
    void storeDeviceKeys(std::span<const uint8_t> keyTable, const std::vector<int>& keySlotMap) override;
    std::vector<int> effectCodes() const override { return effectCodes_; }
    std::vector<KeyAssignment> keyList() const override { return content_.keys; }
    void storeKeyList(const std::vector<KeyAssignment>& keys) override { content_.keys = keys; }
    std::string deviceFolder() const override { return deviceFolder_; }
    std::string dataFolder() const override { return defaultDataFolder_; }

    void setFolders(std::string deviceFolder, std::string defaultDataFolder) {
        deviceFolder_ = std::move(deviceFolder);
        defaultDataFolder_ = std::move(defaultDataFolder);
    }
    void setEffectCodes(std::vector<int> codes) { effectCodes_ = std::move(codes); }
    // What the last save() wrote, and how many saves there were.
    const Content& saved() const { return saved_; }
    const Content& current() const { return content_; }
    int saveCount() const { return saveCount_; }
    static Content defaults();

private:
    Content content_;
    Content saved_;
    int saveCount_ = 0;
    std::vector<int> effectCodes_;
    std::string deviceFolder_, defaultDataFolder_;
};

}  // namespace vizor
