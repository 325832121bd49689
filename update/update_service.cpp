/*
 * Works out where the update service is and how to reach it, from environment variables with the
 * compiled base URL as fallback.
 */
#include "update/update_service.h"

#include <cstdlib>
#include <string_view>

namespace vizor {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string UpdateService::updatesUrl() const {
    if (baseUrl.empty()) return {};
    // Bases "host/api" and "host/api/" both give "host/api/updates".
    return baseUrl + (baseUrl.back() == '/' ? "" : "/") + "updates";
}

HttpSettings UpdateService::httpSettings() const {
    HttpSettings settings;
    settings.extraCaFile = extraCaFile;
    return settings;
}

UpdateService updateServiceFromEnvironment() {
    UpdateService service;
    service.baseUrl = environment("VIZOR_UPDATE_URL");
    // An empty variable counts as unset.
    if (service.baseUrl.empty()) service.baseUrl = VIZOR_UPDATE_BASE_URL;
    service.extraCaFile = environment("VIZOR_UPDATE_CA");
    // Only the exact text "1" enables plain http.
    service.allowPlainHttp = environment("VIZOR_UPDATE_ALLOW_HTTP") == "1";
    return service;
}

}  // namespace vizor
