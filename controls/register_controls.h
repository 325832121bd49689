#pragma once

namespace vui {
// Registers our own controls with the control factory under their class names
// ("CDeviceKeyButtonUI" …; layouts may also write "DeviceKeyButton").
void RegisterCustomControls();
}  // namespace vui
