#pragma once
// "updatetime.config" in the application data root: {"updatelasttime": {"value": "Y-M-D"}},
// the date of the last check that reached the service (no leading zeros), styled JSON.

#include <string>

namespace vizor {

inline constexpr const char* kUpdateTimeFileName = "updatetime.config";

// Today's local date as "%d-%d-%d".
std::string todayText();
// The stored date, or empty when the file or the value is missing.
std::string readLastCheckDate();
// Writes the date (the other members of the file are kept). False when it cannot be written.
bool writeLastCheckDate(const std::string& date);

}  // namespace vizor
