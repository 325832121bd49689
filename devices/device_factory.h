#pragma once
// The device objects the programs use: the mouse with its profiles in the user's profile store,
// the other kinds as plain devices until they have their own logic.

#include "devices/device_manager.h"

namespace vizor {

DeviceManager::DeviceFactory storedProfileDevices();

}  // namespace vizor
