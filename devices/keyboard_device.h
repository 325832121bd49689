#pragma once
// The keyboard: finds its physical keys when it connects, keeps its settings and lighting in
// the active profile, writes every change as one 34-byte record, writes its custom colour groups
// as per-key colour blocks, streams host frames for its audio and external-colour effects, and
// turns its key notifications into light reactions. The page and vizorctl drive it; neither
// builds a packet.

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/key_download.h"
#include "devices/keyboard_config_record.h"
#include "devices/keyboard_edits.h"
#include "devices/keyboard_profile.h"
#include "devices/read_sequences.h"
#include "devices/usb_device.h"
#include "input/keyboard_ui_keys.h"
#include "input/macro_library.h"
#include "lighting/band_levels.h"

namespace vizor {

class CPellwickKeyboardDevice : public CPellwickUSBDevice {
public:
    static constexpr int kReloadTimer = 1002;
    static constexpr UiDispatcher::Millis kReloadDelay{500};
    // Per-key colour blocks: group g at g * 512.
    static constexpr uint32_t kGroupBlockStride = 512;

    CPellwickKeyboardDevice(std::shared_ptr<HidBackend> backend, UiDispatcher& ui,
                            std::unique_ptr<KeyboardProfile> profile);

    // Ordered operations.
    void connect() override;
    void reloadFromDevice() override;
    int applyProfile() override;
    void applyLightSettings() override;
    void refreshUi() override;
    void resetToDefault() override;
    // Sends the record to `slot`; returns the channel's result (1 only when the keyboard took it).
    int writeConfiguration(int slot, uint8_t firstByte) override;
    void loadNameCatalogues() override;
    void saveProfile() override;
    void setLightInfo(const std::array<uint8_t, 14>& info) override;
    std::string getProfileName() const override { return profileName(); }
    std::optional<EngineKind> lightEngineKind() const override { return EngineKind::keyboard; }
    // In the host-driven effects, streams the frame when it changed; an unchanged one only every
    // kStreamRefreshPushes pushes (a quarter second when wired), which still makes good a chunk
    // lost to a busy channel without sending the same frame a hundred times a second.
    void pushLightFrame() override;
    static constexpr int kStreamRefreshPushes = 25;
    // Sends a frame (LED order) to the keyboard as host frames: 3 bytes per light position.
    // Returns the stream's result.
    int streamFrame(std::span<const uint32_t> frame);
    bool lightStreamActive() const override;
    void forgetDeviceState() override;

    // The sequences. connectionRead: the full read and key identification (false when the data
    // size was refused or nothing is connected); readConfiguration: true when a record was read.
    bool connectionRead();
    bool readConfiguration();
    // The user picked another profile: load it, show it and write it.
    void pickProfile(const std::string& name);

    // Settings edits (table in keyboard_edits.h). False: the value was refused. Settings the
    // keyboard keeps are written; lastWriteResult() tells how that went.
    bool editSetting(KeyboardSetting setting, int value);

    // Custom colour groups (effect 20).
    // Chooses group g: stored in the profile and the record, its colours loaded and written.
    bool selectCustomGroup(int group);
    // A click on light button `led`: it takes the record's colour and the block is written.
    // False when the effect is not the custom one or the LED does not exist.
    bool clickLightButton(int led);
    // Every key bright (the record's colour) or off; the block is written.
    void setAllCustomKeys(bool bright);
    // Writes the selected group's block (only in effect 20). Returns the write's result, 0 when
    // nothing was sent.
    int writeGroupBlock();

    // Audio-reactive lighting and the external colour of effect 30.
    bool hasAudioLight() const override { return true; }
    void setAudioLightInfo(const AudioLightInfo& info) override;
    AudioLightInfo audioLightInfo() const override { return profile_->audioLightInfo(); }
    // Connected and in the audio effect.
    bool showsAudioEffect() const override;
    // 25 band levels from the analyser (any thread: touches only the locked band levels).
    void audioInput(const BandArray& levels) override;
    void setExternalColour(Rgb colour);
    Rgb externalColour() const { return external_; }

    // Keys. assignKey / resetKey change one UI key's current record in the profile (saved);
    // writeKeyTable sends the key list: the same 3 x K bytes with WriteKeyTable (0x09) and
    // WriteAltKeyTable (0x27). Keys the keyboard lacks keep their factory bytes; a key on a
    // macro names the macro's slot in the image downloadKeys writes first.
    bool assignKey(int uiKey, const KeyRecord& current);
    bool resetKey(int uiKey);
    int writeKeyTable() override;
    int writeKeyTableFromList() override { return writeKeyTable(); }
    using KeyDownload = vizor::KeyDownload;
    // "key_butt_prosave": the macros the keys use, then the key table unless they did not fit.
    KeyDownload downloadKeys();

    // Macros of the keyboard's folder.
    MacroLibrary& macros() { return macros_; }
    const std::vector<std::string>& macroNames() const { return macroNames_; }
    bool macroInUse(int macro) const;
    using MacroRemoval = vizor::MacroRemoval;
    // Deletes the macro with its key clean-up in every profile, and sends the keys again when
    // the active profile's changed.
    MacroRemoval deleteMacro(int macro);
    void applyMacroKeys() override;
    std::vector<int> collectMacros() override;
    int writeMacros(const std::vector<int>& usedMacros) override;
    const std::vector<KeyAssignment>& keys() const { return keys_; }
    const std::vector<int>& keySlotMap() const { return maps_.slot; }
    const std::vector<int>& keyLightMap() const { return maps_.light; }
    int keyCountRead() const { return deviceInfo_[5]; }

    // The last key press or release the keyboard reported (UI key, pressed), for the page.
    struct KeyEvent {
        int uiKey = -1;
        bool pressed = false;
    };
    KeyEvent lastKeyEvent() const { return lastKey_; }
    // How many key events reached a UI key so far.
    uint64_t keyEvents() const { return keyEvents_; }
    int deviceSlot() const { return slot_; }

    const KeyboardSystemStages& settings() const { return settings_; }
    const KeyboardConfigRecord& configRecord() const { return record_; }
    const std::array<uint8_t, kDeviceInfoLength>& deviceInfo() const { return deviceInfo_; }
    const std::vector<LedColor>& customColours() const { return custom_; }
    KeyboardProfile& profile() { return *profile_; }

protected:
    void onNotification(LinkMode via, uint16_t usage) override;
    void prepareLightEngine(LightEngine& engine) override;

private:
    bool hostFramesShown() const;
    void keyReaction(int position, bool pressed);
    void updateKeyboardEngine();
    void armReload();

    std::unique_ptr<KeyboardProfile> profile_;
    std::vector<KeyAssignment> keys_;
    KeyboardSystemStages settings_{};
    KeyboardConfigRecord record_{};
    std::array<uint8_t, kDeviceInfoLength> deviceInfo_{};
    std::vector<uint8_t> keyLayout_ = std::vector<uint8_t>(kKeyImageLength, 0);
    std::vector<uint8_t> keyLightImage_ = std::vector<uint8_t>(kKeyImageLength, 0);
    keys::KeyboardKeyMaps maps_{std::vector<int>(keys::kKeyboardUiKeyCount, keys::kNoPosition),
                                std::vector<int>(keys::kKeyboardUiKeyCount, keys::kNoPosition)};
    std::vector<LedColor> custom_;
    MacroLibrary macros_;
    std::vector<std::string> macroNames_;
    std::shared_ptr<BandLevels> bands_ = std::make_shared<BandLevels>();
    Rgb external_;
    KeyEvent lastKey_;
    uint64_t keyEvents_ = 0;
    int slot_ = 0;
    int secondValue_ = 0;
    bool profileChangedOnDevice_ = false;
    // The frame last streamed whole, and the pushes since (UI thread only).
    std::vector<uint32_t> streamed_;
    int pushesSinceStream_ = 0;
    // Whether audio input only feeds the beat counter (ripples): read by the capture thread.
    std::atomic<bool> beatMode_{false};
};

}  // namespace vizor
