#pragma once
// The lighted mouse pad: its settings are its lighting. Reads its identity when it connects,
// keeps its light record in the active profile, writes every change as one 21-byte record,
// reloads after its own notification and previews its effects on its picture.

#include <array>
#include <memory>
#include <optional>

#include "devices/light_profile.h"
#include "devices/read_sequences.h"
#include "devices/usb_device.h"
#include "lighting/pad_light_record.h"

namespace vizor {

class CPellwickMousePadDevice : public CPellwickUSBDevice {
public:
    static constexpr int kReloadTimer = 1002;
    static constexpr UiDispatcher::Millis kReloadDelay{500};

    CPellwickMousePadDevice(std::shared_ptr<HidBackend> backend, UiDispatcher& ui,
                            std::unique_ptr<LightProfile> profile);

    // Ordered operations.
    void applyLightSettings() override;
    void connect() override;
    void reloadFromDevice() override;
    int applyProfile() override;
    void refreshUi() override;
    void resetToDefault() override;
    // Sends the light record to `slot`. Always reports 1, as the pad's page expects; what the
    // pad answered is lastWriteResult().
    int writeConfiguration(int slot, uint8_t firstByte) override;
    void loadNameCatalogues() override;
    void saveProfile() override;
    void setLightInfo(const std::array<uint8_t, 14>& info) override;
    std::string getProfileName() const override { return profileName(); }
    std::optional<EngineKind> lightEngineKind() const override { return EngineKind::pad; }

    // The configuration read (true when it completed and changed the working record).
    bool readConfiguration();
    // The user picked another profile: load it, show it and write it.
    void pickProfile(const std::string& name);

    const PadLightRecord& lightRecord() const { return record_; }
    const std::array<uint8_t, kDeviceInfoLength>& deviceInfo() const { return deviceInfo_; }
    LightProfile& profile() { return *profile_; }

protected:
    void onNotification(LinkMode via, uint16_t usage) override;

private:
    std::unique_ptr<LightProfile> profile_;
    PadLightRecord record_{};
    std::array<uint8_t, kDeviceInfoLength> deviceInfo_{};
};

}  // namespace vizor
