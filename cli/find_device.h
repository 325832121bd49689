#pragma once
// Finding a device the way the suite does: discovery until the first pass is over, then the
// device's connect timer and its first state. Shared by the device commands of vizorctl.

#include <chrono>
#include <functional>
#include <memory>

#include "cli/cli_command.h"
#include "devices/device_factory.h"
#include "devices/device_manager.h"
#include "devices/event_loop.h"

namespace vizor::cli {

// How long a command waits for its device to be found and read (a receiver retries every 2 s).
inline constexpr std::chrono::milliseconds kFindTimeout{5000};

// Runs the loop until `get` gives a connected, shown device that told its state, or until no
// such device came with the first discovery pass. Null when none answered in `timeout`.
CPellwickUSBDevice* findDevice(DeviceManager& manager, EventLoop& loop, const bool& firstPassDone,
                               const std::function<CPellwickUSBDevice*()>& get, std::chrono::milliseconds timeout);

// One command's discovery over the run's backend: started at construction, stopped when the
// session ends, so no device thread outlives the command.
class DeviceSession {
public:
    explicit DeviceSession(CliContext& context, DeviceManager::DeviceFactory factory = storedProfileDevices());
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    // The device of `deviceType` once it answered, or null.
    CPellwickUSBDevice* find(int deviceType, std::chrono::milliseconds timeout = kFindTimeout);
    template <class Device>
    Device* find(int deviceType) {
        return dynamic_cast<Device*>(find(deviceType));
    }
    // As findDevice, for a device the manager names otherwise (the mouse on either link).
    CPellwickUSBDevice* find(const std::function<CPellwickUSBDevice*()>& get,
                             std::chrono::milliseconds timeout = kFindTimeout);

    EventLoop& loop() { return loop_; }
    DeviceManager& manager() { return *manager_; }
    bool firstPassDone() const { return firstPassDone_; }

private:
    EventLoop loop_;
    std::unique_ptr<DeviceManager> manager_;
    bool firstPassDone_ = false;
};

}  // namespace vizor::cli
