#pragma once
// Downloading an update package into the private download folder. Only http and https URLs
// are followed; a plain http URL is fetched over https on the same host and path, and over
// plain http only when the user opted in (VIZOR_UPDATE_ALLOW_HTTP=1) and https cannot be
// reached. The file is named from a sanitised base name, written beside its final name as
// ".part" and renamed only when every announced byte arrived and was written: a package that
// ended early, never ended or could not be written is removed and the download fails.
// Files are created with mode 0600: a package is never made executable.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_client.h"

namespace vizor {

struct PackageAttempt {
    std::string url;
    std::string protocols;  // what redirects may lead to
};

// The URLs tried in order; empty when the URL is not http or https.
std::vector<PackageAttempt> packageAttempts(std::string_view url, bool allowPlainHttp);

// The file name for a package: the base name of `serviceName` with anything but letters,
// digits, ".", "-", "_" and "+" made "_", no leading dots; when nothing is left, the row's
// display name + ".exe". Never a path.
std::string packageFileName(std::string_view serviceName, std::string_view displayName);

struct PackageDownload {
    bool ok = false;
    std::string file;   // the downloaded file (when ok)
    std::string error;  // why not
};

// Downloads url into folder/fileName. progress: (total, received) as bytes arrive.
PackageDownload downloadPackage(const HttpSettings& settings, std::string_view url, bool allowPlainHttp,
                                const std::string& folder, const std::string& fileName,
                                const HttpClient::Progress& progress, HttpCancel* cancel = nullptr);

}  // namespace vizor
