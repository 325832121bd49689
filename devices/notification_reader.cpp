/*
 * Runs a thread that blocks reading input reports from a notification interface and hands each
 * report's first usage to the handler. start stops any earlier thread, opens the interface and
 * only then sets the handler and starts the thread. stop requests the stop, cancels the blocking
 * read to wake the thread, joins it and closes the interface. A read failure that is not a stop
 * parks the thread until the stop arrives.
 */
#include "devices/notification_reader.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include "devices/device_log.h"

namespace vizor {

NotificationReader::NotificationReader(std::shared_ptr<HidBackend> backend) : io_(std::move(backend)) {}

NotificationReader::~NotificationReader() { stop(); }

bool NotificationReader::start(const std::string& path, Handler handler) {
    stop();
    if (io_.open(path, true, true, true, false) != 1)
        return false;
    handler_ = std::move(handler);
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    return true;
}

void NotificationReader::stop() {
    if (thread_.joinable()) {
        thread_.request_stop();
        // The cancel wakes the blocked read; the join would otherwise wait for the next report.
        io_.cancel();
        thread_.join();
    }
    // Runs even with no thread, so a failed start leaves nothing open.
    io_.close();
}

void NotificationReader::run(std::stop_token stop) {
    // At least 2 bytes, so the buffer is never empty even when the caps report no input length.
    const size_t length = std::max<size_t>(io_.caps().inputReportByteLength, 2);
    std::vector<uint8_t> report(length);
    // The interface's input items, laid out when it was opened; each report fills them in.
    std::vector<HidDataItem>& items = io_.inputDataItems();
    while (!stop.stop_requested()) {
        size_t bytes = 0;
        if (io_.readReport(report.data(), report.size(), &bytes, kInfiniteTimeout) != 1) {
            if (stop.stop_requested())
                break;
            // The interface is gone: nothing more will come. Wait for the stop without spinning.
            std::mutex idle;
            std::condition_variable_any never;
            std::unique_lock lock(idle);
            // With a predicate that is always false, only the stop request wakes this wait.
            never.wait(lock, stop, [] { return false; });
            break;
        }
        if (!io_.unpackReport(report.data(), bytes, HidReportType::input, items) || items.empty())
            continue;
        const HidDataItem& first = items.front();
        // For button data the first listed usage counts (0 when the list is empty); for a value
        // item, its own usage.
        const uint16_t usage = first.isButtonData ? (first.usages.empty() ? 0 : first.usages.front()) : first.usage;
        deviceLog("接收到自动添加设备的同步信息要求  TEST");
        if (handler_)
            handler_(usage);
    }
    deviceLog("MS 设备同步线程设定退出");
}

}  // namespace vizor
