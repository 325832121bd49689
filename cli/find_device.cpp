/*
 * Runs the event loop until a device is discovered and reports its first state. DeviceSession
 * wraps this for one command, owning its own loop and device manager. The session starts discovery
 * when it is built and raises a flag when the first pass ends; findDevice reads that flag to stop
 * early when the pass brought no device.
 */
#include "cli/find_device.h"

namespace vizor::cli {

CPellwickUSBDevice* findDevice(DeviceManager& manager, EventLoop& loop, const bool& firstPassDone,
                               const std::function<CPellwickUSBDevice*()>& get, std::chrono::milliseconds timeout) {
    (void)manager;
    bool filled = false;
    int listener = 0;
    CPellwickUSBDevice* listened = nullptr;
    const bool found = loop.runUntil(
        [&] {
            CPellwickUSBDevice* device = get();
            // After the first pass, with still no device, there is nothing to wait for: the loop
            // ends with found true but filled false, so null is returned.
            if (firstPassDone && !device)
                return true;
            // The listener is added only once, on the first device get returns; a listener of 0
            // means none has been added yet.
            if (device && listener == 0) {
                listened = device;
                listener = device->addChangeListener([&, device](DeviceChange change) {
                    if (change == DeviceChange::state && device->connected() && device->listEntry() &&
                        device->listEntry()->visible())
                        filled = true;
                });
            }
            return filled;
        },
        timeout);
    // The listener captures filled by reference, so it must be removed before this function
    // returns.
    if (listened && listener)
        listened->removeChangeListener(listener);
    // get is called again rather than returning listened, so the result is whatever the manager
    // holds at this point.
    return found && filled ? get() : nullptr;
}

}  // namespace vizor::cli

namespace vizor::cli {

// loop_ is declared before manager_, so it exists when the manager receives it and is destroyed
// after it. The first-pass handler sets firstPassDone_, which findDevice reads through its
// reference while the loop runs.
DeviceSession::DeviceSession(CliContext& context, DeviceManager::DeviceFactory factory)
    : manager_(std::make_unique<DeviceManager>(context.backend, loop_, std::move(factory))) {
    manager_->setFirstPassHandler([this] { firstPassDone_ = true; });
    manager_->startDiscovery();
}

DeviceSession::~DeviceSession() { manager_->stopDiscovery(); }

CPellwickUSBDevice* DeviceSession::find(int deviceType, std::chrono::milliseconds timeout) {
    return find([this, deviceType] { return manager_->deviceOfType(deviceType); }, timeout);
}

CPellwickUSBDevice* DeviceSession::find(const std::function<CPellwickUSBDevice*()>& get,
                                        std::chrono::milliseconds timeout) {
    return findDevice(*manager_, loop_, firstPassDone_, get, timeout);
}

}  // namespace vizor::cli
