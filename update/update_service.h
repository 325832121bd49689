#pragma once
// Where the update service is and how it is reached: the base URL (compiled in, ending in
// "/api/"; VIZOR_UPDATE_URL overrides it), a CA file trusted besides the system's
// (VIZOR_UPDATE_CA) and whether a package may come over plain http (VIZOR_UPDATE_ALLOW_HTTP=1).
// Certificate checks cannot be turned off.

#include <string>

#include "platform/http_client.h"

namespace vizor {

struct UpdateService {
    std::string baseUrl;
    std::string extraCaFile;
    bool allowPlainHttp = false;

    // baseUrl + "updates" (a "/" is put between when baseUrl lacks it).
    std::string updatesUrl() const;
    // The client defaults with the added CA.
    HttpSettings httpSettings() const;
};

UpdateService updateServiceFromEnvironment();

}  // namespace vizor
