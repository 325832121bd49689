#pragma once
// Finding a device the way the suite does: discovery until the first pass is over, then the
// device's connect timer and its first state. Shared by the device commands of vizorctl.

#include <chrono>
#include <functional>

#include "devices/device_manager.h"
#include "devices/event_loop.h"

namespace vizor::cli {

// Runs the loop until `get` gives a connected, shown device that told its state, or until no
// such device came with the first discovery pass. Null when none answered in `timeout`.
CPellwickUSBDevice* findDevice(DeviceManager& manager, EventLoop& loop, const bool& firstPassDone,
                               const std::function<CPellwickUSBDevice*()>& get, std::chrono::milliseconds timeout);

}  // namespace vizor::cli
