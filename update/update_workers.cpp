/*
 * Runs the update check, the package downloads and the hand-overs on three threads that share one
 * Shared block. Jobs from download() go to runDownloads, each downloaded file is queued for
 * runHandOvers, and every result reaches the listener only through send, which posts to the UI
 * thread. stop() raises the stopping flag, cancels transfers, joins or detaches each thread, and
 * then clears post.
 */
#include "update/update_workers.h"

#include "platform/desktop_handover.h"
#include "profiles/data_paths.h"
#include "logging/log.h"
#include "update/package_download.h"
#include "update/update_check.h"

namespace vizor {

struct UpdateWorkers::Shared {
    UpdateService service;
    Listener listener;
    HandOver handOver;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    // Jobs from download(), taken in order by runDownloads and guarded by mutex.
    std::deque<DownloadJob> downloads;
    struct HandOverJob {
        size_t index;
        std::string file;
    };
    // Files that runDownloads finished, consumed by runHandOvers. Both queues share wake, so every
    // signal uses notify_all.
    std::deque<HandOverJob> handOvers;
    // One flag per thread in start's order, set by markFinished and waited on by stop() through
    // ended.
    std::vector<bool> finished;
    // It is atomic because workers read it outside the mutex after a transfer or hand-over
    // returns, and it is also given to the hand-over as its stop flag.
    std::atomic<bool> stopping{false};
    // The check and every download share this one cancel, so a single cancel() in stop() ends
    // whichever transfer is running.
    HttpCancel cancel;

    // Cleared by stop(): a worker left running posts nothing after that.
    std::mutex postMutex;
    Post post;

    void send(std::function<void()> task) {
        std::lock_guard lock(postMutex);
        // Posting while holding postMutex means stop() cannot clear post in the middle of a send.
        if (post) post(std::move(task));
    }
    void markFinished(size_t worker) {
        std::lock_guard lock(mutex);
        finished[worker] = true;
        ended.notify_all();
    }
};

UpdateWorkers::UpdateWorkers(UpdateService service, Post post, Listener listener, HandOver handOver)
    : shared_(std::make_shared<Shared>()) {
    shared_->service = std::move(service);
    shared_->listener = std::move(listener);
    // When no hand-over is given, packages go to handToDesktop.
    shared_->handOver = handOver ? std::move(handOver) : HandOver([](const std::string& file, const std::atomic<bool>& stop) {
        return handToDesktop(file, stop);
    });
    shared_->post = std::move(post);
}

UpdateWorkers::~UpdateWorkers() { stop(); }

void UpdateWorkers::start(std::vector<UpdateTarget> targets, bool check) {
    if (!threads_.empty()) return;
    shared_->finished.assign(3, false);
    std::shared_ptr<Shared> s = shared_;
    // Each thread captures its own copy of the shared pointer, so Shared lives as long as the
    // longest-running worker.
    threads_.emplace_back([s, t = std::move(targets), check] {
        if (check) runCheck(s, t);
        // The flag is set even when no check runs, so stop() finds slot 0 ended at once.
        s->markFinished(0);
    });
    threads_.emplace_back([s] {
        runDownloads(s);
        s->markFinished(1);
    });
    threads_.emplace_back([s] {
        runHandOvers(s);
        s->markFinished(2);
    });
}

void UpdateWorkers::download(std::vector<DownloadJob> jobs) {
    std::lock_guard lock(shared_->mutex);
    for (DownloadJob& job : jobs) shared_->downloads.push_back(std::move(job));
    shared_->wake.notify_all();
}

bool UpdateWorkers::stop(std::chrono::milliseconds limit) {
    if (threads_.empty()) return true;
    {
        std::lock_guard lock(shared_->mutex);
        // Setting it under the mutex means a worker between its predicate check and its wait
        // cannot miss the wake.
        shared_->stopping = true;
        shared_->wake.notify_all();
    }
    shared_->cancel.cancel();
    bool all = true;
    for (size_t i = 0; i < threads_.size(); ++i) {
        bool done;
        {
            std::unique_lock lock(shared_->mutex);
            // Each thread gets the full limit, so three slow workers can hold stop() for up to
            // three times the limit.
            done = shared_->ended.wait_for(lock, limit, [&] { return shared_->finished[i]; });
        }
        if (done) {
            threads_[i].join();
        } else {
            // It holds its own share of the state and ends when its transfer gives up.
            threads_[i].detach();
            all = false;
        }
    }
    threads_.clear();
    {
        std::lock_guard lock(shared_->postMutex);
        // From here on, a detached worker's send finds no post and drops its result.
        shared_->post = nullptr;
    }
    logging::text(all ? "所有对象处于激发状态" : "settings window: a worker did not end in time and was left to end");
    return all;
}

// The workers touch only their shared state, never the object that started them: a worker
// left running after stop() outlives it safely.
void UpdateWorkers::runCheck(const std::shared_ptr<Shared>& s, const std::vector<UpdateTarget>& targets) {
    // The window is told a check is running before the first query.
    s->send([s] {
        if (s->listener.checkDone) s->listener.checkDone(kCheckRunning);
    });
    const CheckOutcome outcome =
        checkForUpdates(targets, s->service, &s->cancel, [s](size_t index, const UpdateRow& row) {
            s->send([s, index, row] {
                if (s->listener.rowChecked) s->listener.rowChecked(index, row);
            });
        });
    // A stopped check posts no final state, and rows already sent stay as posted.
    if (s->stopping) return;
    s->send([s, state = outcome.state] {
        if (s->listener.checkDone) s->listener.checkDone(state);
    });
}

void UpdateWorkers::runDownloads(const std::shared_ptr<Shared>& s) {
    for (;;) {
        DownloadJob job;
        {
            std::unique_lock lock(s->mutex);
            s->wake.wait(lock, [&] { return s->stopping || !s->downloads.empty(); });
            // Stopping wins over queued jobs, so any left in the deque are never downloaded.
            if (s->stopping) return;
            job = std::move(s->downloads.front());
            s->downloads.pop_front();
        }
        logging::text("等待下载");
        const size_t index = job.index;
        s->send([s, index] {
            if (s->listener.rowStatus) s->listener.rowStatus(index, kRowDownloading);
        });
        int lastPercent = -1;
        const PackageDownload result = downloadPackage(
            s->service.httpSettings(), job.url, s->service.allowPlainHttp, updateDownloadFolder(), job.fileName,
            [&](long long total, long long received) {
                // An unknown total is skipped. With total 200 and received 50 the percent is 25,
                // posted only once until the value changes.
                if (total <= 0) return;
                const int percent = static_cast<int>(received * 100 / total);
                if (percent == lastPercent) return;
                lastPercent = percent;
                s->send([s, index, percent] {
                    if (s->listener.rowProgress) s->listener.rowProgress(index, percent);
                });
            },
            &s->cancel);
        if (s->stopping) return;
        if (!result.ok) {
            logging::text("download failed: " + job.url + ": " + result.error);
            s->send([s, index] {
                if (s->listener.rowStatus) s->listener.rowStatus(index, kRowFailed);
            });
            // A failed download does not end the worker; it goes on to the next job.
            continue;
        }
        s->send([s, index, file = result.file] {
            if (s->listener.downloaded) s->listener.downloaded(index, file);
        });
        std::lock_guard lock(s->mutex);
        // This push also wakes runDownloads through the shared wake, and its predicate sends it
        // back to sleep.
        s->handOvers.push_back({index, result.file});
        s->wake.notify_all();
    }
}

void UpdateWorkers::runHandOvers(const std::shared_ptr<Shared>& s) {
    for (;;) {
        Shared::HandOverJob job;
        {
            std::unique_lock lock(s->mutex);
            s->wake.wait(lock, [&] { return s->stopping || !s->handOvers.empty(); });
            if (s->stopping) return;
            job = std::move(s->handOvers.front());
            s->handOvers.pop_front();
        }
        logging::text("下载成功");
        const size_t index = job.index;
        s->send([s, index] {
            if (s->listener.rowStatus) s->listener.rowStatus(index, kRowInstalling);
        });
        // The stopping flag is passed in so a long hand-over can give up once stop() is called.
        const bool ok = s->handOver(job.file, s->stopping);
        if (s->stopping) return;
        s->send([s, index, ok] {
            if (s->listener.handedOver) s->listener.handedOver(index, ok);
        });
    }
}

}  // namespace vizor
