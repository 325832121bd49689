/*
 * Turns a device's 6-byte status block into the values its battery indicator shows, and hands the
 * whole view to the change listener after each update. showLayout and showStatusBlock each edit
 * the stored view and then call changed(), so the listener always receives the complete current
 * view.
 */
#include "devices/device_power_display.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vizor {
namespace {

// Background of the charge-state image, by charge state 0, 1, 2.
constexpr std::array<std::string_view, 3> kChargeImages{
    "file='power/powered.png'", "file='power/powering.png'", "file='power/power.png'"};

struct PhoneType {
    std::string_view textId;
    std::string_view image;
};
// By the block's phone byte 1, 2, 3; index 0 is "no phone".
constexpr std::array<PhoneType, 4> kPhoneTypes{{
    {"Phone_type_no_device", "file='power/Phone_type_no_device.png'"},
    {"Phone_type_iphone", "file='power/Phone_type_iphone.png'"},
    {"Phone_type_samsung", "file='power/Phone_type_samsung.png'"},
    {"Phone_type_other", "file='power/Phone_type_other.png'"},
}};

}  // namespace

void DevicePowerDisplay::showLayout(bool visible) {
    view_.layoutVisible = visible;
    changed();
}

void DevicePowerDisplay::showStatusBlock(std::span<const uint8_t> bytes) {
    // The array is zeroed first and at most 6 bytes are copied in.
    std::array<uint8_t, 6> block{};
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), block.size()), block.begin());
    view_.valueText = std::to_string(block[0]) + "%";
    // Level 85 gives progress 15 and text "85%"; level 120 would give -20, which is held at 0.
    view_.progress = std::clamp(100 - block[0], 0, 100);  // a bogus level above 100 must not go negative
    view_.wirelessVisible = block[3] != 0;
    // A charge state of 3 or more keeps whatever image was shown before.
    if (block[1] < kChargeImages.size())
        view_.statusImage = kChargeImages[block[1]];
    view_.phoneVisible = kind_ == DeviceKind::mousePad;
    if (view_.phoneVisible) {
        // Any other phone byte, such as 0 or 7, shows row 0.
        const PhoneType& phone = kPhoneTypes[block[5] >= 1 && block[5] <= 3 ? block[5] : 0];
        view_.phoneTextId = phone.textId;
        view_.phoneImage = phone.image;
    }
    changed();
}

void DevicePowerDisplay::changed() {
    if (listener_)
        listener_(view_);
}

}  // namespace vizor
