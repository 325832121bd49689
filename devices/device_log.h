#pragma once
// Diagnostic lines of the device logic (arrivals, losses, link switches, thread ends).

#include <functional>
#include <string_view>

namespace vizor {

void deviceLog(std::string_view line);
// Where the lines go (default: the suite's log). Tests capture them here.
void setDeviceLogSink(std::function<void(std::string_view)> sink);

}  // namespace vizor
