/*
 * Sends device diagnostic lines to a replaceable sink, or to the suite log when none is set. The
 * sink runs under the mutex, so setDeviceLogSink waits for any call in progress.
 */
#include "devices/device_log.h"

#include <mutex>
#include <string>

#include "logging/log.h"

namespace vizor {
namespace {

std::mutex sinkMutex;
std::function<void(std::string_view)> customSink;

}  // namespace

void deviceLog(std::string_view line) {
    {
        std::lock_guard lock(sinkMutex);
        if (customSink) {
            customSink(line);
            return;
        }
    }
    logging::text(line);
}

void setDeviceLogSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(sinkMutex);
    customSink = std::move(sink);
}

}  // namespace vizor
