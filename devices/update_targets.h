#pragma once
// The update targets of what is plugged in: the rows of the update identity table whose
// device is connected with a known firmware version, and the application.

#include <string_view>
#include <vector>

#include "devices/device_tables.h"
#include "update/update_target.h"

namespace vizor {

class DeviceManager;

// Which connected devices stand for each device row of the update identity table.
struct UpdateTargetDevice {
    int identityRow;
    std::array<DeviceKind, 2> kinds;
    std::string_view deviceId;
};

inline constexpr std::array<UpdateTargetDevice, 3> kUpdateTargetDevices{{
    {0, {DeviceKind::mouseWired, DeviceKind::mouseReceiver}, "mouse"},
    {1, {DeviceKind::keyboardWired, DeviceKind::keyboardReceiver}, "keyboard"},
    {2, {DeviceKind::mousePad, DeviceKind::mousePad}, "mousepad"},
}};

struct ConnectedFirmware {
    DeviceKind kind;
    uint16_t version;
};

// One target per identity row, in the table's order, with the version of its connected device
// (or the installed application version); rows whose version is 0 are left out.
std::vector<UpdateTarget> updateTargetsFor(const std::vector<ConnectedFirmware>& connected);
// The same for the devices the manager has connected now.
std::vector<UpdateTarget> updateTargets(const DeviceManager& manager);

}  // namespace vizor
