/*
 * Runs HTTP GET and POST requests into a caller's buffer and streams downloads through a caller's
 * callback, using libcurl functions found at run time. curl() loads the library and binds the
 * table once. request and download each create an easy handle, apply the shared settings
 * (protocols, TLS checks, time limits, optional CA file and proxy) and attach a sink callback.
 * perform then drives the handle through a multi handle that HttpCancel can wake. Status, sizes
 * and errors are read from the easy handle afterwards, and failures are stored in lastError_.
 */
#include "platform/http_client.h"

#define CURL_DISABLE_TYPECHECK  // the calls go through the table below, not the header's macros
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace vizor {

namespace {

// libcurl is opened at the first transfer instead of being linked: its dependencies (TLS,
// Kerberos, LDAP, SSH, ...) cost every start of the window tens of milliseconds of dynamic
// loading, and only the update check needs them. The types come from the header.
struct CurlApi {
    // Each entry has the exact type of the header's function, so calls through the table are
    // checked against the header's declarations.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_version_info) version_info = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    // request and download test this before creating a handle. When it is false, every transfer
    // fails at once.
    bool ready = false;  // every entry found and the global set-up done
};

template <typename Function>
bool bindSymbol(void* library, const char* name, Function& out) {
    void* symbol = ::dlsym(library, name);
    // A cast from void* to a function pointer is not portable C++, so the address bytes are
    // copied. A missing symbol leaves out null.
    std::memcpy(&out, &symbol, sizeof out);  // POSIX: a data pointer holds a function's address
    return symbol != nullptr;
}

// Opened once and kept (libcurl's global state lives as long as the process). libcurl's global
// set-up is not safe to race: the static's initialisation runs it once, before the first handle.
const CurlApi& curl() {
    // A function-local static is initialised by exactly one thread, and concurrent callers wait
    // for it.
    static const CurlApi api = [] {
        CurlApi a;
        // RTLD_NOW binds everything at load time, so broken dependencies fail here rather than at
        // a later call. The library handle is never closed, so the bound pointers stay valid.
        void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return a;
        // && stops at the first missing symbol; the later entries stay null and ready stays false.
        const bool bound =
            bindSymbol(library, "curl_global_init", a.global_init) &&
            bindSymbol(library, "curl_version_info", a.version_info) &&
            bindSymbol(library, "curl_easy_init", a.easy_init) &&
            bindSymbol(library, "curl_easy_cleanup", a.easy_cleanup) &&
            bindSymbol(library, "curl_easy_setopt", a.easy_setopt) &&
            bindSymbol(library, "curl_easy_getinfo", a.easy_getinfo) &&
            bindSymbol(library, "curl_easy_strerror", a.easy_strerror) &&
            bindSymbol(library, "curl_slist_append", a.slist_append) &&
            bindSymbol(library, "curl_slist_free_all", a.slist_free_all) &&
            bindSymbol(library, "curl_multi_init", a.multi_init) &&
            bindSymbol(library, "curl_multi_add_handle", a.multi_add_handle) &&
            bindSymbol(library, "curl_multi_remove_handle", a.multi_remove_handle) &&
            bindSymbol(library, "curl_multi_cleanup", a.multi_cleanup) &&
            bindSymbol(library, "curl_multi_perform", a.multi_perform) &&
            bindSymbol(library, "curl_multi_info_read", a.multi_info_read) &&
            bindSymbol(library, "curl_multi_poll", a.multi_poll) &&
            bindSymbol(library, "curl_multi_wakeup", a.multi_wakeup);
        // The global set-up runs only when every symbol was found.
        a.ready = bound && a.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return a;
    }();
    return api;
}

struct EasyDeleter {
    // The deleters call through the table. Handles exist only after the ready check, so the table
    // is filled when they run.
    void operator()(CURL* h) const { curl().easy_cleanup(h); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl().slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char keeps tolower defined for bytes above 127.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Where the system keeps its trusted certificates, so an added CA file does not replace them.
const char* systemCaFolder() {
    const curl_version_info_data* info = curl().version_info(CURLVERSION_NOW);
    // The capath field exists only from the CURLVERSION_SEVENTH struct on; older or empty answers
    // fall back to the fixed folder.
    if (info && info->age >= CURLVERSION_SEVENTH && info->capath) return info->capath;
    return "/etc/ssl/certs";
}

void applySettings(CURL* h, const HttpSettings& s) {
    // NOSIGNAL keeps libcurl from using signals for its time limits, which is required when
    // transfers run off the main thread.
    curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Restricts transfers to http and https; download then replaces this list with its own.
    curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // Value 2 makes libcurl check that the host name matches the certificate.
    curl().easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.extraCaFile.empty()) {
        curl().easy_setopt(h, CURLOPT_CAINFO, s.extraCaFile.c_str());
        curl().easy_setopt(h, CURLOPT_CAPATH, systemCaFolder());
    }
    if (!s.userAgent.empty()) curl().easy_setopt(h, CURLOPT_USERAGENT, s.userAgent.c_str());
    // The connect limit covers resolving the name too (no resolve limit of its own).
    if (s.connectTimeoutMs > 0) curl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    // libcurl has no separate send and receive limits: a transfer that moves no byte for the
    // longer of the two (whole seconds) ends.
    const long idleMs = std::max(s.sendTimeoutMs, s.receiveTimeoutMs);
    if (idleMs > 0) {
        curl().easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Send 1500 ms and receive 4000 ms give 4 s; 4001 ms rounds up to 5 s; 1 ms still gives
        // the 1 s minimum. A rate below 1 byte/s for that long ends the transfer.
        curl().easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, (idleMs + 999) / 1000));
    }
}

// Runs one transfer on a multi handle so that HttpCancel can wake the wait at once.
CURLcode perform(CURL* easy, HttpCancel* cancel) {
    CURLM* multi = curl().multi_init();
    // A failed multi handle is reported as out of memory.
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl().multi_add_handle(multi, easy);
    // Attached before the loop, so cancel() from another thread can interrupt multi_poll while it
    // waits.
    if (cancel) cancel->attach(multi);
    CURLcode result = CURLE_OK;
    for (;;) {
        // The flag is checked on every round, so a cancel made before the first multi_perform
        // still aborts the transfer.
        if (cancel && cancel->cancelled()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl().multi_perform(multi, &running) != CURLM_OK) {
            // A failure of the multi interface itself is reported as a receive error.
            result = CURLE_RECV_ERROR;
            break;
        }
        if (running == 0) {
            int left = 0;
            // Drains every queued message; only this handle's DONE message sets the result.
            // Without one, the result stays CURLE_OK.
            while (CURLMsg* message = curl().multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;
            break;
        }
        // libcurl shortens the wait to its own timers; 1 s is only the longest sleep.
        curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Detached before the multi handle is freed. HttpCancel's mutex ensures cancel() never wakes a
    // freed handle.
    if (cancel) cancel->detach();
    curl().multi_remove_handle(multi, easy);
    curl().multi_cleanup(multi);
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
    // With a 100-byte buffer, 90 bytes used and a 30-byte chunk, 10 bytes are kept, used becomes
    // 100 and 0 is returned. libcurl then ends the transfer with CURLE_WRITE_ERROR.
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
    // With a limit of 1000, 900 bytes received and a 200-byte chunk, nothing of the chunk is
    // written, and tooLarge makes download report the size.
    if (sink->received + static_cast<long long>(n) > sink->limit) {
        sink->tooLarge = true;
        return 0;
    }
    // A false return from the caller aborts with a write error. tooLarge stays false, so the error
    // text is libcurl's own.
    if (!(*sink->write)(data, n)) return 0;
    sink->received += static_cast<long long>(n);
    if (*sink->progress) {
        curl_off_t total = -1;
        // total stays -1 when the server sent no length.
        curl().easy_getinfo(sink->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        (*sink->progress)(total, sink->received);
    }
    return n;
}

}  // namespace

void HttpCancel::cancel() {
    // The flag is set before the wake-up. Even with no multi handle attached, perform's next check
    // sees it.
    cancelled_.store(true);
    std::lock_guard lock(mutex_);
    if (multi_) curl().multi_wakeup(static_cast<CURLM*>(multi_));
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
    // Each early failure returns bytes -1 with lastError_ set.
    if (url.empty()) {
        lastError_ = kHttpErrorEmptyUrl;
        out.bytes = -1;
        return out;
    }
    // Only POST and GET are accepted, in any letter case.
    const bool post = equalsNoCase(method, "POST");
    if (!post && !equalsNoCase(method, "GET")) {
        lastError_ = kHttpErrorBadMethod;
        out.bytes = -1;
        return out;
    }
    if (!curl().ready) {
        lastError_ = CURLE_FAILED_INIT;
        out.bytes = -1;
        return out;
    }
    // EasyHandle frees the handle on every return below.
    EasyHandle easy(curl().easy_init());
    if (!easy) {
        lastError_ = CURLE_FAILED_INIT;
        out.bytes = -1;
        return out;
    }
    CURL* h = easy.get();
    applySettings(h, settings_);
    const std::string target(url);
    curl().easy_setopt(h, CURLOPT_URL, target.c_str());

    // The length header is sent on every request, so a GET without a body carries "Content-Length:
    // 0".
    const std::string lengthHeader = "Content-Length: " + std::to_string(body.size());
    curl_slist* list = nullptr;
    // "Expect:" with no value removes the Expect header libcurl would add.
    for (const char* line : {lengthHeader.c_str(), "Content-Type: application/x-www-form-urlencoded",
                             "Accept:application/prs.Quelt.v1+json", "Expect:"}) {
        curl_slist* grown = curl().slist_append(list, line);
        // After a failed append, the headers gathered so far are still sent. lastError_ is set,
        // but the request goes on.
        if (!grown) {
            lastError_ = CURLE_OUT_OF_MEMORY;
            break;
        }
        list = grown;
    }
    // libcurl does not copy the header list, so it must live until after perform; headers frees it
    // on return.
    HeaderList headers(list);
    curl().easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // Setting POSTFIELDS turns a request into a POST, so a GET with a body gets its verb set back
    // to GET.
    if (post || !body.empty()) {
        curl().easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl().easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
        if (!post) curl().easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
    }
    // The proxy is used only when asked for and configured; the password is passed only together
    // with a user name.
    if (explicitProxy && !settings_.proxyServer.empty()) {
        curl().easy_setopt(h, CURLOPT_PROXY, settings_.proxyServer.c_str());
        if (!settings_.proxyUser.empty()) {
            curl().easy_setopt(h, CURLOPT_PROXYUSERNAME, settings_.proxyUser.c_str());
            if (!settings_.proxyPassword.empty())
                curl().easy_setopt(h, CURLOPT_PROXYPASSWORD, settings_.proxyPassword.c_str());
        }
    }
    ReplySink sink{reply};
    curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, writeReply);
    curl().easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    const CURLcode result = perform(h, cancel);
    long requestSize = 0;
    // REQUEST_SIZE counts the bytes sent. Zero means nothing reached a server, and out.sent is
    // then false.
    curl().easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestSize);
    curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.statusCode);
    out.sent = requestSize > 0;
    out.truncated = sink.truncated;
    // A cut reply shows up as CURLE_WRITE_ERROR and is not recorded as an error, since
    // out.truncated reports it.
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && sink.truncated)) lastError_ = result;
    if (!out.sent) {
        // When nothing was sent, kNoLinkServer is copied into the reply, cut to the buffer's size,
        // and bytes stays 0.
        const size_t n = std::min(reply.size(), kNoLinkServer.size());
        std::memcpy(reply.data(), kNoLinkServer.data(), n);
        out.bytes = 0;
        return out;
    }
    // At most the buffer's size, even when truncated.
    out.bytes = static_cast<long>(sink.used);
    return out;
}

DownloadResult HttpClient::download(std::string_view url, std::string_view protocols, const WriteChunk& write,
                                    const Progress& progress, HttpCancel* cancel) {
    DownloadResult out;
    if (!curl().ready) {
        out.error = "libcurl.so.4 cannot be loaded";
        return out;
    }
    EasyHandle easy(curl().easy_init());
    if (!easy || url.empty()) {
        out.error = "cannot start a transfer";
        return out;
    }
    CURL* h = easy.get();
    applySettings(h, settings_);
    const std::string target(url), allowed(protocols);
    curl().easy_setopt(h, CURLOPT_URL, target.c_str());
    // The caller's protocol list replaces the http and https set by applySettings. Redirects are
    // limited to that same list and to 5 hops.
    curl().easy_setopt(h, CURLOPT_PROTOCOLS_STR, allowed.c_str());
    curl().easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl().easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, allowed.c_str());
    // An error page is not a package.
    curl().easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    // maxDownloadBytes caps the sum of all written chunks.
    DownloadSink sink{h, &write, &progress, settings_.maxDownloadBytes};
    curl().easy_setopt(h, CURLOPT_WRITEFUNCTION, writeDownload);
    curl().easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    const CURLcode result = perform(h, cancel);
    curl_off_t total = -1;
    // The length is read after the transfer; it is -1 when the server sent none.
    curl().easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    curl().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.statusCode);
    out.total = total;
    out.received = sink.received;
    // A transfer that stops cleanly at 3000 of 5000 bytes reports "ended early". Only a known
    // length matched byte for byte sets complete.
    if (result != CURLE_OK) {
        lastError_ = result;
        out.error = sink.tooLarge ? "larger than allowed" : curl().easy_strerror(result);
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
