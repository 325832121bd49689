#pragma once
// The settings window's three workers: the check (once), the downloads and the hand-overs.
// They share no row or state with the window: each job carries copies of what it needs, and
// every result is posted to the UI thread through `post`, where the window changes its rows.
// Idle workers sleep on a condition variable (no polling); stop() wakes them, cancels the
// transfer in progress and gives each at most the given time to end.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"
#include "update/update_row.h"
#include "update/update_service.h"
#include "update/update_target.h"

namespace vizor {

class UpdateWorkers {
public:
    // Runs a task on the UI thread later. Must not block.
    using Post = std::function<void(std::function<void()>)>;
    // Hands a downloaded package over; true when it was taken.
    using HandOver = std::function<bool(const std::string& file, const std::atomic<bool>& stop)>;

    // Called on the UI thread (through post).
    struct Listener {
        std::function<void(size_t index, const UpdateRow& row)> rowChecked;
        std::function<void(int state)> checkDone;
        std::function<void(size_t index, int status)> rowStatus;
        std::function<void(size_t index, int percent)> rowProgress;
        std::function<void(size_t index, const std::string& file)> downloaded;
        std::function<void(size_t index, bool ok)> handedOver;
    };

    struct DownloadJob {
        size_t index;
        std::string url;
        std::string fileName;
    };

    UpdateWorkers(UpdateService service, Post post, Listener listener, HandOver handOver = {});
    // Stops the workers (100 ms each at most).
    ~UpdateWorkers();
    UpdateWorkers(const UpdateWorkers&) = delete;
    UpdateWorkers& operator=(const UpdateWorkers&) = delete;

    static constexpr std::chrono::milliseconds kStopLimit{100};

    // Starts the three workers; with `check`, the check asks about `targets` at once (without,
    // the window shows a check it kept).
    void start(std::vector<UpdateTarget> targets, bool check = true);
    // Queues downloads (each row's status goes 4, then 5 and its hand-over, or 8).
    void download(std::vector<DownloadJob> jobs);
    // Signals all three, cancels transfers, waits at most `limit` for each. A worker that has
    // not ended by then is left to end on its own (it posts nothing more). True when all ended.
    bool stop(std::chrono::milliseconds limit = kStopLimit);

private:
    struct Shared;
    static void runCheck(const std::shared_ptr<Shared>& s, const std::vector<UpdateTarget>& targets);
    static void runDownloads(const std::shared_ptr<Shared>& s);
    static void runHandOvers(const std::shared_ptr<Shared>& s);

    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> threads_;
};

}  // namespace vizor
