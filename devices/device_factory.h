#pragma once
// The device objects the programs use: the mouse, the keyboard, the mouse pad and the headset with
// their profiles in the user's profile store, the other kinds as plain devices until they have their own logic.

#include <functional>
#include <memory>

#include "devices/device_manager.h"
#include "headset/chip_library.h"

namespace vizor {

// Rows of the device type table the factory makes a device of its own for.
inline constexpr int kMouseDeviceType = 0;
inline constexpr int kKeyboardDeviceType = 1;
inline constexpr int kMousePadDeviceType = 2;

inline constexpr int kHeadsetDeviceType = 3;

// Loads the headset's chip library when a headset device is made (null: none).
using ChipLibraryLoader = std::function<std::shared_ptr<const ChipLibrary>()>;

// Without a loader the headset has no chip library (lights and profile only).
DeviceManager::DeviceFactory storedProfileDevices(ChipLibraryLoader chipLoader = {});

}  // namespace vizor
