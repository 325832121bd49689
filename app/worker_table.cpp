#include "app/worker_table.h"

#include <string>

#include "logging/log.h"

namespace vizor {

WorkerTable::~WorkerTable() {
    stopAll();
}

bool WorkerTable::start(int slot, Body body) {
    if (slot < 0 || slot >= kSlotCount || slots_[slot].thread.joinable() || !body) {
        return false;
    }
    Slot& s = slots_[slot];
    s.shared = std::make_shared<Shared>();
    // The thread keeps its own reference to the events: they outlive the table if it must be
    // abandoned after its bound.
    s.thread = std::thread([shared = s.shared, body = std::move(body)] {
        body(shared->stop);
        shared->finished.set();
    });
    return true;
}

bool WorkerTable::hasThread(int slot) const {
    return slot >= 0 && slot < kSlotCount && slots_[slot].thread.joinable();
}

WorkerTable::StopReport WorkerTable::stopAll(std::chrono::milliseconds bound) {
    for (Slot& s : slots_) {
        s.shared->stop.set();
    }
    StopReport report;
    for (int i = 0; i < kSlotCount; ++i) {
        Slot& s = slots_[i];
        if (!s.thread.joinable()) {
            continue;
        }
        if (s.shared->finished.waitFor(bound)) {
            s.thread.join();
            logging::text("所有对象处于激发状态");
            ++report.ended;
        } else {
            // A thread cannot be killed safely: it is let go and ends with the process. It owns
            // everything it still uses (the events above, its own captures).
            logging::text("所有对象处于非激发状态，超时");
            logging::text("worker " + std::to_string(i) + " did not stop within its bound");
            s.thread.detach();
            ++report.timedOut;
        }
    }
    return report;
}

}  // namespace vizor
