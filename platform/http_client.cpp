#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace vizor {

namespace {

// libcurl's global set-up is not safe to race: done once, before the first handle.
void ensureCurlReady() {
    static const bool ready = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)ready;
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Where the system keeps its trusted certificates, so an added CA file does not replace them.
const char* systemCaFolder() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info && info->age >= CURLVERSION_SEVENTH && info->capath) return info->capath;
    return "/etc/ssl/certs";
}

void applySettings(CURL* h, const HttpSettings& s) {
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.extraCaFile.empty()) {
        curl_easy_setopt(h, CURLOPT_CAINFO, s.extraCaFile.c_str());
        curl_easy_setopt(h, CURLOPT_CAPATH, systemCaFolder());
    }
    if (!s.userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, s.userAgent.c_str());
    // The connect limit covers resolving the name too (no resolve limit of its own).
    if (s.connectTimeoutMs > 0) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    // libcurl has no separate send and receive limits: a transfer that moves no byte for the
    // longer of the two (whole seconds) ends.
    const long idleMs = std::max(s.sendTimeoutMs, s.receiveTimeoutMs);
    if (idleMs > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, (idleMs + 999) / 1000));
    }
}

// Runs one transfer on a multi handle so that HttpCancel can wake the wait at once.
CURLcode perform(CURL* easy, HttpCancel* cancel) {
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, easy);
    if (cancel) cancel->attach(multi);
    CURLcode result = CURLE_OK;
    for (;;) {
        if (cancel && cancel->cancelled()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
            break;
        }
        // libcurl shortens the wait to its own timers; 1 s is only the longest sleep.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    if (cancel) cancel->detach();
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

struct ReplySink {
    std::span<char> buffer;
    size_t used = 0;
    bool truncated = false;
};

size_t writeReply(char* data, size_t size, size_t count, void* context) {
    auto* sink = static_cast<ReplySink*>(context);
    const size_t n = size * count;
    const size_t room = sink->buffer.size() - sink->used;
    const size_t take = std::min(n, room);
    std::memcpy(sink->buffer.data() + sink->used, data, take);
    sink->used += take;
    if (take < n) {
        // Larger than the buffer: stop reading, the reply is cut.
        sink->truncated = true;
        return 0;
    }
    return n;
}

struct DownloadSink {
    CURL* easy;
    const HttpClient::WriteChunk* write;
    const HttpClient::Progress* progress;
    long long limit;
    long long received = 0;
    bool tooLarge = false;
};

size_t writeDownload(char* data, size_t size, size_t count, void* context) {
    auto* sink = static_cast<DownloadSink*>(context);
    const size_t n = size * count;
    if (sink->received + static_cast<long long>(n) > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    if (!(*sink->write)(data, n)) return 0;
    sink->received += static_cast<long long>(n);
    if (*sink->progress) {
        curl_off_t total = -1;
        curl_easy_getinfo(sink->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        (*sink->progress)(total, sink->received);
    }
    return n;
}

}  // namespace

void HttpCancel::cancel() {
    cancelled_.store(true);
    std::lock_guard lock(mutex_);
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpCancel::attach(void* multi) {
    std::lock_guard lock(mutex_);
    multi_ = multi;
}

void HttpCancel::detach() {
    std::lock_guard lock(mutex_);
    multi_ = nullptr;
}

HttpReply HttpClient::request(std::string_view method, std::string_view url, std::string_view body,
                              std::span<char> reply, bool explicitProxy, HttpCancel* cancel) {
    HttpReply out;
    if (url.empty()) {
        lastError_ = kHttpErrorEmptyUrl;
        out.bytes = -1;
        return out;
    }
    const bool post = equalsNoCase(method, "POST");
    if (!post && !equalsNoCase(method, "GET")) {
        lastError_ = kHttpErrorBadMethod;
        out.bytes = -1;
        return out;
    }
    ensureCurlReady();
    EasyHandle easy(curl_easy_init());
    if (!easy) {
        lastError_ = CURLE_FAILED_INIT;
        out.bytes = -1;
        return out;
    }
    CURL* h = easy.get();
    applySettings(h, settings_);
    const std::string target(url);
    curl_easy_setopt(h, CURLOPT_URL, target.c_str());

    const std::string lengthHeader = "Content-Length: " + std::to_string(body.size());
    curl_slist* list = nullptr;
    for (const char* line : {lengthHeader.c_str(), "Content-Type: application/x-www-form-urlencoded",
                             "Accept:application/prs.Quelt.v1+json", "Expect:"}) {
        curl_slist* grown = curl_slist_append(list, line);
        if (!grown) {
            lastError_ = CURLE_OUT_OF_MEMORY;
            break;
        }
        list = grown;
    }
    HeaderList headers(list);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (post || !body.empty()) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
        if (!post) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
    }
    if (explicitProxy && !settings_.proxyServer.empty()) {
        curl_easy_setopt(h, CURLOPT_PROXY, settings_.proxyServer.c_str());
        if (!settings_.proxyUser.empty()) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, settings_.proxyUser.c_str());
            if (!settings_.proxyPassword.empty())
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, settings_.proxyPassword.c_str());
        }
    }
    ReplySink sink{reply};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    const CURLcode result = perform(h, cancel);
    long requestSize = 0;
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestSize);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.statusCode);
    out.sent = requestSize > 0;
    out.truncated = sink.truncated;
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && sink.truncated)) lastError_ = result;
    if (!out.sent) {
        const size_t n = std::min(reply.size(), kNoLinkServer.size());
        std::memcpy(reply.data(), kNoLinkServer.data(), n);
        out.bytes = 0;
        return out;
    }
    out.bytes = static_cast<long>(sink.used);
    return out;
}

DownloadResult HttpClient::download(std::string_view url, std::string_view protocols, const WriteChunk& write,
                                    const Progress& progress, HttpCancel* cancel) {
    DownloadResult out;
    ensureCurlReady();
    EasyHandle easy(curl_easy_init());
    if (!easy || url.empty()) {
        out.error = "cannot start a transfer";
        return out;
    }
    CURL* h = easy.get();
    applySettings(h, settings_);
    const std::string target(url), allowed(protocols);
    curl_easy_setopt(h, CURLOPT_URL, target.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, allowed.c_str());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, allowed.c_str());
    // An error page is not a package.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    DownloadSink sink{h, &write, &progress, settings_.maxDownloadBytes};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeDownload);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    const CURLcode result = perform(h, cancel);
    curl_off_t total = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.statusCode);
    out.total = total;
    out.received = sink.received;
    if (result != CURLE_OK) {
        lastError_ = result;
        out.error = sink.tooLarge ? "larger than allowed" : curl_easy_strerror(result);
    } else if (total < 0) {
        // Without a length nothing tells a whole package from a cut one.
        out.error = "no Content-Length";
    } else if (sink.received != total) {
        out.error = "ended early";
    } else {
        out.complete = true;
    }
    return out;
}

}  // namespace vizor
