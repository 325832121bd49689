#pragma once
// The main window's worker threads: twenty slots, each with its own stop event. Workers watch
// their event in every wait; stopping sets all events and gives each worker a bounded time.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/stop_event.h"

namespace vizor {

class WorkerTable {
public:
    static constexpr int kSlotCount = 20;
    static constexpr int kDiscoverySlot = 0;
    static constexpr int kSynchronisedLightSlot = 8;
    static constexpr std::chrono::milliseconds kStopBound{1000};

    using Body = std::function<void(const StopEvent& stop)>;

    struct StopReport {
        int ended = 0;     // workers that ended within the bound
        int timedOut = 0;  // workers that did not
    };

    WorkerTable() = default;
    WorkerTable(const WorkerTable&) = delete;
    WorkerTable& operator=(const WorkerTable&) = delete;
    ~WorkerTable();

    // False when the slot is out of range or already holds a thread.
    bool start(int slot, Body body);
    bool hasThread(int slot) const;
    // Sets every stop event, then waits up to `bound` for each started worker. Safe to call twice.
    StopReport stopAll(std::chrono::milliseconds bound = kStopBound);

private:
    struct Shared {
        StopEvent stop;
        StopEvent finished;
    };
    struct Slot {
        std::shared_ptr<Shared> shared = std::make_shared<Shared>();
        std::thread thread;
    };
    std::array<Slot, kSlotCount> slots_;
};

}  // namespace vizor
