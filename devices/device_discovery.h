#pragma once
// The discovery thread: binds present HID interfaces to free slots of the slot list and frees
// the slots whose interfaces disappeared, telling the UI thread each time and waiting until it
// has handled it. A pass runs when the backend reports a hot-plug change; a backend that cannot
// report changes is looked at every 100 ms instead.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "devices/slot_list.h"
#include "devices/ui_dispatcher.h"
#include "transport/hid_backend.h"

namespace vizor {

class DeviceDiscovery {
public:
    struct Handlers {
        std::function<void(int slot)> bound;  // runs on the UI thread
        std::function<void(int slot)> lost;   // runs on the UI thread
        std::function<void()> firstPass;      // posted once, after the first pass
    };
    static constexpr UiDispatcher::Millis kPollInterval{100};
    // A probe that failed (the node not yet accessible) is tried again after this long; a
    // hot-plug notice is followed by one more pass after this long as well.
    static constexpr UiDispatcher::Millis kProbeRetry{1000};
    static constexpr UiDispatcher::Millis kSendTimeout{5000};
    // A failed enumeration is tried again after this long, doubling up to the bound.
    static constexpr UiDispatcher::Millis kEnumerateRetryFirst{500};
    static constexpr UiDispatcher::Millis kEnumerateRetryMax{30000};

    DeviceDiscovery(std::shared_ptr<HidBackend> backend, SlotList& slots, UiDispatcher& ui, Handlers handlers);
    ~DeviceDiscovery();
    DeviceDiscovery(const DeviceDiscovery&) = delete;
    DeviceDiscovery& operator=(const DeviceDiscovery&) = delete;

    void start();
    // Returns once the thread has ended (promptly: every wait of it is cancellable).
    void stop();
    // Runs a pass soon (any thread).
    void wake();
    bool eventDriven() const { return eventDriven_; }
    uint64_t passes() const { return passes_; }

private:
    struct Wake {
        std::mutex mutex;
        std::condition_variable_any signal;
        bool pending = false;
    };

    void run(std::stop_token stop);
    // False when enumeration failed (the thread then ends).
    bool pass(std::stop_token stop, bool& retrySoon);
    void deliver(const std::function<void(int)>& handler, int slot, std::stop_token stop, bool& delivered);

    std::shared_ptr<HidBackend> backend_;
    SlotList& slots_;
    UiDispatcher& ui_;
    Handlers handlers_;
    std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
    std::atomic<bool> eventDriven_{false};
    std::atomic<uint64_t> passes_{0};
    std::jthread thread_;
};

}  // namespace vizor
