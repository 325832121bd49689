#pragma once
// The constant tables that tell which HID interfaces belong to which device, and how each
// device kind is presented. Plain data: the discovery thread and the device manager read them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vizor {

enum class DeviceKind : uint16_t {
    keyboardWired = 1,
    mouseWired = 2,
    mousePad = 3,
    mouseReceiver = 6,
    headset = 7,
    keyboardReceiver = 9,
};

enum : uint16_t { kRoleCommand = 0, kRoleNotification = 255 };

// One slot: a HID interface the suite cares about. The slot list copies the table at start and
// carries the run-time state (connected, path).
struct DeviceDescriptor {
    uint16_t vendorId;
    uint16_t productId;
    uint16_t interfaceNumber;
    uint16_t collectionNumber;
    DeviceKind kind;
    uint16_t role;
    uint16_t connected;
    uint16_t usagePage;
    uint16_t usage;
    uint16_t hasPartner;
    uint16_t partner;
    std::string path;
};

struct SlotRow {
    uint16_t vendorId, productId, interfaceNumber, collectionNumber;
    DeviceKind kind;
    uint16_t role, usagePage, usage, hasPartner, partner;
};

inline constexpr std::array<SlotRow, 11> kSlotTable{{
    {0x0000, 0x0000, 1, 4, DeviceKind::keyboardWired, kRoleCommand, 0xFF1C, 0x92, 1, 2},
    {0x0000, 0x0000, 1, 3, DeviceKind::keyboardWired, kRoleNotification, 0x000C, 0x01, 1, 3},
    {0x0000, 0x0000, 1, 4, DeviceKind::keyboardReceiver, kRoleCommand, 0xFF1C, 0x92, 1, 0},
    {0x0000, 0x0000, 1, 3, DeviceKind::keyboardReceiver, kRoleNotification, 0x000C, 0x01, 1, 1},
    {0x320F, 0x2273, 1, 4, DeviceKind::mouseWired, kRoleCommand, 0xFF1C, 0x92, 1, 6},
    {0x320F, 0x2273, 1, 3, DeviceKind::mouseWired, kRoleNotification, 0x000C, 0x01, 1, 7},
    {0x320F, 0x2275, 1, 4, DeviceKind::mouseReceiver, kRoleCommand, 0xFF1C, 0x92, 1, 4},
    {0x320F, 0x2275, 1, 3, DeviceKind::mouseReceiver, kRoleNotification, 0x000C, 0x01, 1, 5},
    {0x320F, 0x1004, 1, 4, DeviceKind::mousePad, kRoleCommand, 0xFF1C, 0x92, 0, 0},
    {0x320F, 0x1004, 1, 3, DeviceKind::mousePad, kRoleNotification, 0x000C, 0x01, 0, 0},
    {0x0C76, 0x1630, 3, 0, DeviceKind::headset, kRoleCommand, 0x000C, 0x01, 0, 0},
}};

DeviceDescriptor makeDescriptor(const SlotRow& row);

// Device type table: one row per device type, found by (vendor, product, kind, variant) of the
// device's command slot (for the mouse, the wired slot).
struct DeviceTypeRow {
    std::string_view listEntryLayout;
    std::string_view optionGroup;
    std::string_view powerTabLayout;
    std::string_view profileFolderName;
    int deviceType;
    uint16_t vendorId, productId;
    DeviceKind kind;
    int variant;
};

inline constexpr std::array<DeviceTypeRow, 4> kDeviceTypeTable{{
    {"XML\\CustomControlXML\\DeviceOption.xml", "tab_header_device", "device_power_switch", "mouse", 1,
     0x320F, 0x2273, DeviceKind::mouseWired, 0},
    {"XML\\CustomControlXML\\DeviceOption.xml", "tab_header_device", "device_power_switch", "keyboard", 0,
     0x0000, 0x0000, DeviceKind::keyboardWired, 0},
    {"XML\\CustomControlXML\\DeviceOption.xml", "tab_header_device", "device_power_switch", "MousePad", 2,
     0x320F, 0x1004, DeviceKind::mousePad, 0},
    {"XML\\CustomControlXML\\DeviceOption.xml", "tab_header_device", "device_power_switch", "HD", 3,
     0x0C76, 0x1630, DeviceKind::headset, 0},
}};

// Panel table, same index as the device type table.
struct PanelRow {
    std::string_view layout;
    int ledCount;
    int keyCount;
    bool hasPowerDisplay;
    int logoLightPosition;  // -1: none
    std::string_view lightConfigPrefix;
};

inline constexpr std::array<PanelRow, 4> kPanelTable{{
    {"XML\\DeviceXml\\mousedevice.xml", 15, 11, true, -1, "quelt_light"},
    {"XML\\DeviceXml\\keyboarddevice.xml", 170, 170, false, -1, "quelt_light"},
    {"XML\\DeviceXml\\mousepaddevice.xml", 15, 0, false, -1, "quelt_light"},
    {"XML\\DeviceXml\\du6533device.xml", 13, 0, false, -1, "quelt_light"},
}};

// Identity the update check sends for each device type.
struct UpdateIdentityRow {
    int first, second, third;
    std::string_view vendor, modelCode, productType, className, version;
};

inline constexpr std::array<UpdateIdentityRow, 4> kUpdateIdentityTable{{
    {1, 1, 0, "QUELT", "RT40M21B", "MS", "MS", ""},
    {1, 1, 0, "QUELT", "RT40M22B", "KB", "KB", ""},
    {2, 1, 0, "QUELT", "RT40M08B_1", "Q77", "Q77", ""},
    {0, 1, 0, "QUELT", "ALL", "Q77", "AP", "V0101"},
}};

// Index of the first slot row matching the interface's six identifying values, or -1.
int findSlotRow(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber, uint16_t collectionNumber,
                uint16_t usagePage, uint16_t usage);
// Whether some slot row has these four path values (the discovery thread probes only then).
bool slotRowHasPathValues(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                          uint16_t collectionNumber);
// Index into the device type table, or -1.
int findDeviceTypeRow(uint16_t vendorId, uint16_t productId, DeviceKind kind, int variant);

}  // namespace vizor
