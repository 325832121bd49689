#pragma once
// Same mode: the selected device's effect copied to every connected device as each kind's own
// index of the same shared effect, with the source's brightness, speed, direction and colour.

#include <optional>
#include <vector>

#include "devices/usb_device.h"
#include "lighting/sync_mapping.h"

namespace vizor {

class DeviceManager;

struct SynchronisedLight {
    SharedEffect effect;
    LightInfo parameters;  // the source's record
};

// Whether the page offers same mode for the device now (its button is shown).
bool sameModeOffered(const CPellwickUSBDevice& source);

// Applies the source's effect to `devices` (keyboards first, then mice, mouse pads, headsets;
// unconnected ones are skipped): light sync flag set, record shown, stored, saved, applied and
// written. Nothing happens for an effect without a shared effect.
std::optional<SynchronisedLight> applySameMode(CPellwickUSBDevice& source,
                                               const std::vector<CPellwickUSBDevice*>& devices);

// Every device object the manager holds.
std::vector<CPellwickUSBDevice*> managedDevices(DeviceManager& manager);

}  // namespace vizor
