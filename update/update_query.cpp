#include "update/update_query.h"

#include <json/json.h>

#include <cstring>
#include <vector>

#include "profiles/json_access.h"
#include "profiles/json_file_store.h"
#include "update/update_version.h"

namespace vizor {

namespace {

// A text, or a whole number written in decimal (services differ in how they send "version").
std::string scalarText(const Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isUInt64()) return std::to_string(value.asUInt64());
    return {};
}

}  // namespace

std::string updateQueryBody(std::string_view updateKey, uint32_t version, bool hexadecimal) {
    std::string body = "app_key=";
    body += updateKey;
    char number[16];
    std::snprintf(number, sizeof number, hexadecimal ? "%x" : "%u", version);
    body += "&version=";
    body += number;
    // The service expects the terminating zero as part of the body.
    body.push_back('\0');
    return body;
}

UpdateInfo parseUpdateReply(std::string_view reply, uint32_t version, bool hexadecimal) {
    UpdateInfo info;
    // The reply is read as text: it ends at the first zero byte.
    reply = reply.substr(0, reply.find('\0'));
    const Json::Value doc = JsonFileStore::parseJsonText(reply);
    if (!doc.isObject()) return info;
    info.downloadPath = json::toText(json::member(doc, "path"));
    info.name = json::toText(json::member(doc, "name"));
    info.versionName = json::toText(json::member(doc, "version_name"));
    const std::string latest = scalarText(json::member(doc, "version"));
    info.latestVersion = "V" + latest;
    info.deviceId = json::narrow<int>(json::toInteger(json::member(doc, "device_id")));
    info.currentVersion = versionText(version, hexadecimal);
    if (!hexadecimal) info.latestVersion = info.versionName;
    info.status = version < parseVersionNumber(latest, hexadecimal) ? kUpdateStatusNewer : kUpdateStatusUpToDate;
    return info;
}

UpdateInfo queryUpdate(HttpClient& client, const std::string& updatesUrl, std::string_view updateKey,
                       uint32_t version, bool hexadecimal, HttpCancel* cancel) {
    const std::string body = updateQueryBody(updateKey, version, hexadecimal);
    std::vector<char> buffer(kUpdateReplyBufferBytes, '\0');
    const HttpReply reply = client.request("POST", updatesUrl, body, buffer, false, cancel);
    UpdateInfo info;
    if (reply.bytes <= 0) {
        info.name.assign(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
        info.reached = reply.sent;
        return info;
    }
    // A cut reply, or one that is an error page, is not an answer: treated as not JSON.
    if (!reply.truncated && reply.statusCode >= 200 && reply.statusCode < 300)
        info = parseUpdateReply(std::string_view(buffer.data(), static_cast<size_t>(reply.bytes)), version,
                                hexadecimal);
    info.reached = true;
    return info;
}

}  // namespace vizor
