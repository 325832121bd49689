#pragma once
// A device's notification interface read on a thread of its own. The thread blocks in the read
// (no time limit) and is stopped by cancelling that read, so stop() returns promptly.

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "transport/hid_device_io.h"

namespace vizor {

class NotificationReader {
public:
    // Called on the reader thread with the first usage of the report's first input item.
    using Handler = std::function<void(uint16_t usage)>;

    explicit NotificationReader(std::shared_ptr<HidBackend> backend);
    ~NotificationReader();
    NotificationReader(const NotificationReader&) = delete;
    NotificationReader& operator=(const NotificationReader&) = delete;

    // Opens `path` (read-write, shared) and starts the thread. Stops a running one first.
    // False when the interface could not be opened (no thread then).
    bool start(const std::string& path, Handler handler);
    // Cancels the read, joins the thread and closes the interface. Safe to call when idle.
    void stop();
    bool open() const { return io_.isOpen(); }
    bool running() const { return thread_.joinable(); }

private:
    void run(std::stop_token stop);

    HidDeviceIo io_;
    Handler handler_;
    std::jthread thread_;
};

}  // namespace vizor
