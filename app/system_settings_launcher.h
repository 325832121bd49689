#pragma once
// Opens the desktop's own keyboard (0) or mouse (1) settings without waiting for them.

namespace vizor {

// False when the index is unknown or no settings program of a known desktop is installed.
bool openSystemDeviceSettings(int index);

}  // namespace vizor
