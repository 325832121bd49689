#pragma once
// What a device's battery indicator shows, computed from the 6-byte status block. The GUI's
// indicator control draws these values; the command line prints them.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "devices/device_tables.h"

namespace vizor {

class DevicePowerDisplay {
public:
    struct View {
        bool layoutVisible = false;  // "device_power_Layout"
        std::string valueText;       // "device_power_value", e.g. "85%"
        int progress = 0;            // "device_Power_progress": 100 - level
        bool wirelessVisible = false;  // "device_wuxian_logo"
        std::string statusImage;     // "device_power_status" background
        bool phoneVisible = false;   // "device_phone_type" (mouse pad only)
        std::string phoneTextId;
        std::string phoneImage;
    };

    void setKind(DeviceKind kind, int variant) { kind_ = kind, variant_ = variant; }
    DeviceKind kind() const { return kind_; }
    void showLayout(bool visible);
    // Bytes beyond 6 are ignored; a shorter block reads as zero-filled.
    void showStatusBlock(std::span<const uint8_t> block);
    const View& view() const { return view_; }
    void setChangeListener(std::function<void(const View&)> listener) { listener_ = std::move(listener); }

private:
    void changed();

    DeviceKind kind_ = DeviceKind::mouseWired;
    int variant_ = 0;
    View view_;
    std::function<void(const View&)> listener_;
};

}  // namespace vizor
