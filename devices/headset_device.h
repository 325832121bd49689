#pragma once
// The headset: its lights (the mouse pad's 21-byte record, and the host's frame sent as twelve
// output reports on every push) and its audio settings over the chip library. Without a chip
// library the headset still shows its lights and profile.

#include <array>
#include <memory>
#include <optional>

#include "devices/headset_device_profile.h"
#include "devices/read_sequences.h"
#include "devices/usb_device.h"
#include "headset/headset_audio.h"
#include "lighting/headset_light_reports.h"
#include "lighting/pad_light_record.h"

namespace vizor {

class CPellwickDU6533Device : public CPellwickUSBDevice {
public:
    // `chip` may be null (no chip library). The audio side is initialised here, once.
    CPellwickDU6533Device(std::shared_ptr<HidBackend> backend, UiDispatcher& ui,
                          std::unique_ptr<HeadsetDeviceProfile> profile, std::shared_ptr<const ChipLibrary> chip);

    // Ordered operations.
    void applyLightSettings() override;
    // Reads the identity and the light record, then the chip's state, then applies the profile.
    void connect() override;
    void reloadFromDevice() override;
    int applyProfile() override;
    void refreshUi() override;
    void resetToDefault() override;
    // The 21-byte light record to `slot`; always 1 (as the pad), the answer is lastWriteResult().
    int writeConfiguration(int slot, uint8_t firstByte) override;
    void loadNameCatalogues() override;
    void saveProfile() override;
    void setLightInfo(const std::array<uint8_t, 14>& info) override;
    std::string getProfileName() const override { return profileName(); }
    std::optional<EngineKind> lightEngineKind() const override { return EngineKind::pad; }
    // Tints the picture and sends the frame's twelve light reports.
    void pushLightFrame() override;

    // The user picked another profile: load it, show it, write its lights and audio settings.
    void pickProfile(const std::string& name);
    // Sends the twelve reports of this frame (entries as the LED frame holds them). kOk or the
    // failing report's result; nothing is sent while disconnected (kNoReply).
    int sendLightReports(std::span<const uint32_t> frame);
    const HeadsetLightReports& lastLightReports() const { return lastReports_; }

    HeadsetAudio& audio() { return *audio_; }
    const HeadsetAudio& audio() const { return *audio_; }
    bool audioAvailable() const { return audio_->libraryLoaded(); }
    const PadLightRecord& lightRecord() const { return record_; }
    const std::array<uint8_t, kDeviceInfoLength>& deviceInfo() const { return deviceInfo_; }
    HeadsetDeviceProfile& profile() { return *profile_; }

protected:
    // The headset shows the host's frame: the engine runs whether or not the picture is shown.
    bool lightsFollowFrames() const override { return true; }

private:
    bool readLightRecord();

    std::unique_ptr<HeadsetDeviceProfile> profile_;
    std::shared_ptr<const ChipLibrary> chip_;
    std::unique_ptr<HeadsetAudio> audio_;
    PadLightRecord record_{};
    std::array<uint8_t, kDeviceInfoLength> deviceInfo_{};
    HeadsetLightReports lastReports_{};
    std::optional<HeadsetLightReports> lastLogged_;
};

}  // namespace vizor
