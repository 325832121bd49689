#pragma once
// A per-user local socket that takes one line per connection and answers it with one line,
// and the client side of it. Only the owner can reach it: the folder is the user's own with
// mode 0700, the socket file has mode 0600, and peers of another user are dropped.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace vizor {

// $XDG_RUNTIME_DIR/vizor-udaru, or /tmp/vizor-udaru-<uid> without it; created with mode 0700.
// Nothing when it cannot be made, is a symbolic link, belongs to another user or is open to
// others (the reason goes to `error`).
std::optional<std::filesystem::path> userSocketFolder(std::string* error = nullptr);

class UnixLineServer {
public:
    // Gets a request line (without its newline) and returns the answer line.
    using Handler = std::function<std::string(const std::string& line)>;
    static constexpr size_t kMaxLine = 512;         // longer requests are answered with an error
    static constexpr int kLineTimeoutMs = 2000;     // a peer that sends no whole line in time is dropped

    UnixLineServer(std::filesystem::path socketPath, Handler handler);
    // Stops the listening thread (at once) and removes the socket file.
    ~UnixLineServer();
    UnixLineServer(const UnixLineServer&) = delete;
    UnixLineServer& operator=(const UnixLineServer&) = delete;

    bool start(std::string* error = nullptr);
    const std::filesystem::path& socketPath() const { return path_; }

private:
    void run();
    void serve(int connection);

    std::filesystem::path path_;
    Handler handler_;
    int listenFd_ = -1;
    int stopFd_ = -1;
    std::thread thread_;
};

// Sends one line to the server at `socketPath` and returns its answer line. Nothing when nobody
// listens there or no answer came within `timeoutMs`.
std::optional<std::string> sendLine(const std::filesystem::path& socketPath, const std::string& line,
                                    int timeoutMs = 3000);

}  // namespace vizor
