#pragma once
// One question to the update service: is there something newer than `version` for this
// update key? A form POST to "<base>updates" and its JSON reply.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/http_client.h"

namespace vizor {

inline constexpr size_t kUpdateReplyBufferBytes = 102400;

enum : int { kUpdateStatusNewer = 1, kUpdateStatusUpToDate = 7 };

struct UpdateInfo {
    int status = 0;            // 1 newer, 7 up to date, 0 nothing read
    int deviceId = 0;
    std::string name;          // "name"; "NO_LINK_SERVER" when the service was not reached
    std::string latestVersion; // "V" + "version" (hexadecimal) or "version_name" (decimal)
    std::string currentVersion;
    std::string versionName;
    std::string downloadPath;
    bool reached = false;      // the request reached the service
};

// "app_key=KEY&version=V" (V in hexadecimal or decimal digits) followed by one zero byte.
std::string updateQueryBody(std::string_view updateKey, uint32_t version, bool hexadecimal);
// Reads a reply (bytes as received; cut replies are not passed here).
UpdateInfo parseUpdateReply(std::string_view reply, uint32_t version, bool hexadecimal);
// The whole query. The client's settings are left as given (the caller resets them).
UpdateInfo queryUpdate(HttpClient& client, const std::string& updatesUrl, std::string_view updateKey,
                       uint32_t version, bool hexadecimal, HttpCancel* cancel = nullptr);

}  // namespace vizor
