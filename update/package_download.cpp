/*
 * Fetches an update package over https, or over plain http when that is allowed, and streams it
 * into a temporary ".part" file that is renamed to the target only after a complete and fully
 * written transfer. packageAttempts chooses the URLs in order, packageFileName turns arbitrary
 * text into a bare file name, and PartFile ties the temporary file to a scope, so each failed
 * attempt removes it.
 */
#include "update/package_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace vizor {

namespace {

constexpr size_t kMaxFileNameLength = 120;

// Lower-cases at most the first n characters, so the scheme checks ignore case without copying the
// whole URL.
std::string lowerPrefix(std::string_view url, size_t n) {
    std::string prefix(url.substr(0, std::min(n, url.size())));
    for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return prefix;
}

bool safeCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '+';
}

std::string sanitise(std::string_view text) {
    const size_t slash = text.find_last_of("/\\");
    if (slash != std::string_view::npos) text.remove_prefix(slash + 1);
    std::string out;
    for (char c : text) out += safeCharacter(c) ? c : '_';
    // Leading dots and underscores are stripped so the name cannot be hidden or relative; e.g.
    // "C:\dl\My App!.exe" becomes "My_App_.exe".
    out.erase(0, out.find_first_not_of("._"));
    // A name made only of underscores counts as empty, so the caller falls back to another name.
    if (out.find_first_not_of('_') == std::string::npos) out.clear();
    if (out.size() > kMaxFileNameLength) out.resize(kMaxFileNameLength);
    return out;
}

// A file opened for writing that is removed unless kept.
class PartFile {
public:
    explicit PartFile(std::string path) : path_(std::move(path)) {
        // O_NOFOLLOW refuses a symbolic link at the .part path, O_TRUNC drops bytes left from an
        // earlier attempt, and mode 0600 keeps the file private and not executable.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    ~PartFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) ::unlink(path_.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool open() const { return fd_ >= 0; }
    bool write(const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            // Retries after a signal interruption and continues after short writes; a write that
            // makes no progress counts as a failure.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    // Flushes, closes and renames to `target`; false when any of it fails.
    bool keepAs(const std::string& target) {
        const bool flushed = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        // On any failure kept_ stays false, so the destructor unlinks the .part file.
        if (!flushed || !closed || std::rename(path_.c_str(), target.c_str()) != 0) return false;
        kept_ = true;
        return true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

}  // namespace

std::vector<PackageAttempt> packageAttempts(std::string_view url, bool allowPlainHttp) {
    if (lowerPrefix(url, 8) == "https://") return {{std::string(url), "https"}};
    if (lowerPrefix(url, 7) != "http://") return {};
    std::vector<PackageAttempt> attempts{{"https://" + std::string(url.substr(7)), "https"}};
    if (allowPlainHttp) attempts.push_back({std::string(url), "http,https"});
    return attempts;
}

std::string packageFileName(std::string_view serviceName, std::string_view displayName) {
    std::string name = sanitise(serviceName);
    if (!name.empty()) return name;
    name = sanitise(displayName);
    return (name.empty() ? std::string("update") : name) + ".exe";
}

PackageDownload downloadPackage(const HttpSettings& settings, std::string_view url, bool allowPlainHttp,
                                const std::string& folder, const std::string& fileName,
                                const HttpClient::Progress& progress, HttpCancel* cancel) {
    PackageDownload out;
    const std::vector<PackageAttempt> attempts = packageAttempts(url, allowPlainHttp);
    if (attempts.empty()) {
        out.error = "not an http or https URL";
        return out;
    }
    // fileName must be a bare name, since a slash, "." or ".." would place the file outside the
    // folder.
    if (folder.empty() || fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." ||
        fileName == "..") {
        out.error = "no private download folder";
        return out;
    }
    const std::string target = folder + (folder.back() == '/' ? "" : "/") + fileName;
    for (const PackageAttempt& attempt : attempts) {
        // A fresh .part file for each attempt; leaving the loop body removes it unless keepAs
        // succeeded.
        PartFile part(target + ".part");
        if (!part.open()) {
            out.error = "cannot create the file";
            return out;
        }
        bool writeFailed = false;
        HttpClient client(settings);
        const DownloadResult result = client.download(
            attempt.url, attempt.protocols,
            [&](const char* data, size_t size) { return !(writeFailed = !part.write(data, size)); }, progress,
            cancel);
        if (result.complete && !writeFailed) {
            if (!part.keepAs(target)) {
                out.error = "cannot write the file";
                return out;
            }
            out.ok = true;
            out.file = target;
            return out;
        }
        out.error = writeFailed ? "cannot write the file" : result.error;
        // Only a server that was never reached over https makes plain http worth a try.
        if (writeFailed || result.statusCode != 0 || result.received > 0 || (cancel && cancel->cancelled())) break;
    }
    return out;
}

}  // namespace vizor
