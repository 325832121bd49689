#pragma once
// One vizorctl run's view of the mouse: discovery as the suite does it, until the mouse has
// connected (its configuration and key table read into the active profile) or clearly is not
// there. Discovery stops when the session ends.

#include <memory>

#include "cli/cli_command.h"
#include "devices/device_manager.h"
#include "devices/event_loop.h"
#include "devices/mouse_device.h"

namespace vizor::cli {

class MouseSession {
public:
    explicit MouseSession(CliContext& context);
    ~MouseSession();
    MouseSession(const MouseSession&) = delete;
    MouseSession& operator=(const MouseSession&) = delete;

    // The connected mouse, or null (and one line on stderr) when none answered in time. The
    // profile notices (damaged files kept aside) are told first.
    CPellwickMouseDevice* find();
    EventLoop& loop() { return loop_; }

private:
    CliContext& context_;
    EventLoop loop_;
    std::unique_ptr<DeviceManager> manager_;
    bool firstPassDone_ = false;
};

}  // namespace vizor::cli
