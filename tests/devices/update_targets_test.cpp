// Which update targets the connected devices give.
#include <gtest/gtest.h>

#include "devices/update_targets.h"
#include "update/update_version.h"

namespace vizor {
namespace {

// Each target is rendered as displayName=version in decimal, so a firmware word 0x0105 shows as
// "MS=261".
std::vector<std::string> names(const std::vector<UpdateTarget>& targets) {
    std::vector<std::string> out;
    for (const UpdateTarget& t : targets) out.push_back(t.displayName + "=" + std::to_string(t.version));
    return out;
}

// A version of 0 counts as not read and gives no row, the headset gives none either, and the
// application row always comes last. Pad-then-mouse input comes out mouse first, because rows
// follow the table rather than the connection order.
TEST(UpdateTargets, OneRowPerConnectedDeviceWithAVersionAndTheApplication) {
    const std::string app = "AP=" + std::to_string(installedVersion());
    const struct {
        const char* name;
        std::vector<ConnectedFirmware> connected;
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing connected: only the application", {}, {app}},
        {"mouse on its cable", {{DeviceKind::mouseWired, 0x0105}}, {"MS=261", app}},
        {"mouse through its receiver", {{DeviceKind::mouseReceiver, 0x0107}}, {"MS=263", app}},
        {"a device not read yet is left out", {{DeviceKind::mouseWired, 0}}, {app}},
        {"pad and mouse, table order", {{DeviceKind::mousePad, 0x0103}, {DeviceKind::mouseWired, 0x0107}},
         {"MS=263", "Q77=259", app}},
        {"the headset has no row", {{DeviceKind::headset, 0x0101}}, {app}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(updateTargetsFor(c.connected)), c.expected);
    }
    // With one mouse connected, t[0] is the mouse row, which shows its version in hexadecimal, and
    // t[1] is the application row, which does not.
    const std::vector<UpdateTarget> t = updateTargetsFor({{DeviceKind::mouseWired, 0x0105}});
    EXPECT_EQ(t[0].deviceId, "mouse");
    EXPECT_TRUE(t[0].hexadecimal());
    EXPECT_FALSE(t[1].hexadecimal());
}

}  // namespace
}  // namespace vizor
