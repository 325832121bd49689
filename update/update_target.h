#pragma once
// What the update check asks about: the application and each connected device that has a row
// in the update identity table, with its current version. Plain data; devices/ fills it.

#include <cstdint>
#include <string>
#include <vector>

namespace vizor {

enum : int { kTargetApplication = 0 };

struct UpdateTarget {
    int kind = 0;        // 0 application, 1 and 2 device firmware
    int second = 0;      // second identifier number
    uint32_t version = 0;
    std::string vendor, model, productType, displayName, versionText;
    std::string deviceId;  // which connected device it stands for ("mouse", "" for the application)
    bool enabled = true;   // not enabled: the service is asked with the key "NULL"

    bool hexadecimal() const { return kind != kTargetApplication; }
};

// vendor "_" kind "_" model "_" product type "_" second, or "NULL" for a target not enabled.
std::string updateKey(const UpdateTarget& target);
// The name a row shows: "AP" for the target of model "ALL", else the display name.
std::string rowName(const UpdateTarget& target);
// "V%04x" for a device, "V%d" + the target's version text for the application.
std::string currentVersionText(const UpdateTarget& target);

}  // namespace vizor
