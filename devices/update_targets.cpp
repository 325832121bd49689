/*
 * Builds the list of update targets from the identity table. The application row takes the
 * installed version. Each device row takes the firmware version of a connected device whose kind
 * is listed for that row in kUpdateTargetDevices. Rows left with version 0 are dropped.
 * updateTargets gathers the connected devices from the device manager and feeds them to
 * updateTargetsFor.
 */
#include "devices/update_targets.h"

#include <algorithm>

#include "devices/device_manager.h"
#include "update/update_version.h"

namespace vizor {

namespace {

UpdateTarget targetOfRow(const UpdateIdentityRow& row) {
    UpdateTarget t;
    t.kind = row.first;
    t.second = row.second;
    t.vendor = row.vendor;
    t.model = row.modelCode;
    t.productType = row.productType;
    t.displayName = row.className;
    t.versionText = row.version;
    return t;
}

}  // namespace

std::vector<UpdateTarget> updateTargetsFor(const std::vector<ConnectedFirmware>& connected) {
    std::vector<UpdateTarget> out;
    for (size_t i = 0; i < kUpdateIdentityTable.size(); ++i) {
        UpdateTarget t = targetOfRow(kUpdateIdentityTable[i]);
        if (t.kind == kTargetApplication) {
            t.version = installedVersion();
        } else {
            for (const UpdateTargetDevice& d : kUpdateTargetDevices) {
                if (d.identityRow != static_cast<int>(i)) continue;
                // Every matching connected device with a known version overwrites the row. So if a
                // wired mouse and a mouse receiver are both connected, the one later in
                // `connected` wins.
                for (const ConnectedFirmware& c : connected)
                    if (std::find(d.kinds.begin(), d.kinds.end(), c.kind) != d.kinds.end() && c.version != 0) {
                        t.version = c.version;
                        t.deviceId = d.deviceId;
                    }
            }
        }
        // A device row with no matching connected device keeps the version targetOfRow left, and
        // is only kept if that is non-zero.
        if (t.version != 0) out.push_back(std::move(t));
    }
    return out;
}

std::vector<UpdateTarget> updateTargets(const DeviceManager& manager) {
    std::vector<ConnectedFirmware> connected;
    // Each device type index gives at most one device. Only connected devices are listed; a zero
    // firmware version, meaning not yet read, is skipped later in updateTargetsFor.
    for (int type = 0; type < static_cast<int>(kDeviceTypeTable.size()); ++type)
        if (const CPellwickUSBDevice* device = manager.deviceOfType(type); device && device->connected())
            connected.push_back({device->kind(), device->firmwareVersion()});
    return updateTargetsFor(connected);
}

}  // namespace vizor
