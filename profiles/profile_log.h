#pragma once
// Diagnostic lines of the profile code. The programs connect the sink to their log; without a
// sink the lines are dropped, so library users and tests stay quiet.

#include <functional>
#include <string_view>

namespace vizor {

using ProfileLogSink = std::function<void(std::string_view line)>;

void setProfileLogSink(ProfileLogSink sink);
void profileLog(std::string_view line);

}  // namespace vizor
