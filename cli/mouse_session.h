#pragma once
// One vizorctl run's view of the mouse: discovery as the suite does it, until the mouse has
// connected (its configuration and key table read into the active profile) or clearly is not
// there. Discovery stops when the session ends.

#include "cli/cli_command.h"
#include "cli/find_device.h"
#include "devices/mouse_device.h"

namespace vizor::cli {

class MouseSession {
public:
    explicit MouseSession(CliContext& context) : context_(context), devices_(context) {}

    // The connected mouse, or null (and one line on stderr) when none answered in time. The
    // profile notices (damaged files kept aside) are told first.
    CPellwickMouseDevice* find();
    EventLoop& loop() { return devices_.loop(); }

private:
    CliContext& context_;
    DeviceSession devices_;
};

}  // namespace vizor::cli
