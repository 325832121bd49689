#pragma once
// The device objects the programs use: the mouse, the keyboard and the mouse pad with their
// profiles in the user's profile store, the other kinds as plain devices until they have their own logic.

#include "devices/device_manager.h"

namespace vizor {

// Rows of the device type table the factory makes a device of its own for.
inline constexpr int kMouseDeviceType = 0;
inline constexpr int kKeyboardDeviceType = 1;
inline constexpr int kMousePadDeviceType = 2;

DeviceManager::DeviceFactory storedProfileDevices();

}  // namespace vizor
