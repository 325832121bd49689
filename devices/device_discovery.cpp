#include "devices/device_discovery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "devices/device_log.h"
#include "transport/hid_device_io.h"

namespace vizor {

DeviceDiscovery::DeviceDiscovery(std::shared_ptr<HidBackend> backend, SlotList& slots, UiDispatcher& ui,
                                 Handlers handlers)
    : backend_(std::move(backend)), slots_(slots), ui_(ui), handlers_(std::move(handlers)) {}

DeviceDiscovery::~DeviceDiscovery() { stop(); }

void DeviceDiscovery::start() {
    if (thread_.joinable() || !backend_)
        return;
    // The listener holds only the wake signal, so a late call after stop() touches nothing gone.
    eventDriven_ = backend_->watchHotplug([wake = wake_] {
        {
            std::lock_guard lock(wake->mutex);
            wake->pending = true;
        }
        wake->signal.notify_all();
    });
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void DeviceDiscovery::stop() {
    if (!thread_.joinable())
        return;
    thread_.request_stop();
    thread_.join();
    if (eventDriven_)
        backend_->watchHotplug({});
}

void DeviceDiscovery::wake() {
    {
        std::lock_guard lock(wake_->mutex);
        wake_->pending = true;
    }
    wake_->signal.notify_all();
}

void DeviceDiscovery::run(std::stop_token stop) {
    bool firstPassDone = false;
    bool lookAgain = false;  // one more pass a little after a hot-plug notice
    auto failedWait = kEnumerateRetryFirst;
    while (!stop.stop_requested()) {
        bool retrySoon = lookAgain;
        if (!pass(stop, retrySoon)) {
            // One failed enumeration must not end discovery for the life of the process: try
            // again later, waiting longer each time up to a bound (a notice still wakes it).
            deviceLog("enumerating HID interfaces failed: trying again in " + std::to_string(failedWait.count()) +
                      " ms");
            std::unique_lock lock(wake_->mutex);
            wake_->signal.wait_for(lock, stop, failedWait, [&] { return wake_->pending; });
            wake_->pending = false;
            failedWait = std::min(failedWait * 2, kEnumerateRetryMax);
            continue;
        }
        failedWait = kEnumerateRetryFirst;
        ++passes_;
        if (!firstPassDone && handlers_.firstPass) {
            ui_.post(handlers_.firstPass);
            firstPassDone = true;
        }
        std::unique_lock lock(wake_->mutex);
        auto woken = [&] { return wake_->pending; };
        if (!eventDriven_)
            wake_->signal.wait_for(lock, stop, kPollInterval, woken);
        else if (retrySoon)
            wake_->signal.wait_for(lock, stop, kProbeRetry, woken);
        else
            wake_->signal.wait(lock, stop, woken);
        // A notice may come a moment before the node is usable or truly gone: look once more.
        lookAgain = wake_->pending && eventDriven_;
        wake_->pending = false;
    }
    deviceLog("抓取设备线程设定退出");
}

void DeviceDiscovery::deliver(const std::function<void(int)>& handler, int slot, std::stop_token stop,
                              bool& delivered) {
    delivered = !handler || ui_.send([&handler, slot] { handler(slot); }, stop, kSendTimeout);
}

bool DeviceDiscovery::pass(std::stop_token stop, bool& retrySoon) {
    if (slots_.anyFree()) {
        std::vector<std::string> paths;
        if (!backend_->enumerate(paths))
            return false;
        for (const std::string& path : paths) {
            if (stop.stop_requested())
                return true;
            const uint16_t vendor = parseVendorId(path), product = parseProductId(path);
            const uint16_t mi = parseInterfaceNumber(path), col = parseCollectionNumber(path);
            if (!slotRowHasPathValues(vendor, product, mi, col) || !slots_.freeSlotFor(vendor, product, mi, col) ||
                slots_.holds(path))
                continue;
            HidDeviceIo probe(backend_);
            if (probe.open(path, true, false, true, false) != 1) {
                retrySoon = true;
                continue;
            }
            const int row = findSlotRow(probe.attributes().vendorId, probe.attributes().productId, mi, col,
                                        probe.caps().usagePage, probe.caps().usage);
            probe.close();
            if (row < 0)
                continue;  // same device, another collection: never ours
            const std::optional<int> slot = slots_.bind(row, path);
            if (!slot)
                continue;
            bool delivered = false;
            deliver(handlers_.bound, *slot, stop, delivered);
            if (!delivered) {
                // Not handled: free the slot so that a later pass offers it again.
                slots_.release(*slot);
                retrySoon = true;
            }
        }
    }
    for (const auto& bound : slots_.bound()) {
        if (stop.stop_requested())
            return true;
        const int slot = bound.first;
        if (backend_->present(bound.second))
            continue;
        slots_.release(slot);
        bool delivered = false;
        deliver(handlers_.lost, slot, stop, delivered);
        if (!delivered && handlers_.lost)
            ui_.post([lost = handlers_.lost, slot] { lost(slot); });  // the loss must still be seen
    }
    return true;
}

}  // namespace vizor
