#pragma once
// One open hidraw node, seen as one top-level collection: reads and writes wait with poll(2)
// on the node and on an eventfd that cancel() signals, never longer than their time limit.

#include <atomic>

#include "transport/hid_backend.h"

namespace vizor {

class HidrawConnection : public HidConnection {
public:
    // Takes ownership of `fd`. `numberedReports`: the descriptor uses report ids, so the node
    // delivers them as byte 0; otherwise a 0 id byte is put in front of what it delivers.
    HidrawConnection(int fd, HidAttributes attributes, std::vector<uint8_t> descriptor, int collectionIndex,
                     bool numberedReports);
    ~HidrawConnection() override;
    HidrawConnection(const HidrawConnection&) = delete;
    HidrawConnection& operator=(const HidrawConnection&) = delete;

    // False when the cancel signal could not be created (the connection is then unusable).
    bool valid() const { return fd_ >= 0 && cancelFd_ >= 0; }

    HidAttributes attributes() const override { return attributes_; }
    std::vector<uint8_t> reportDescriptor() const override { return descriptor_; }
    int collectionIndex() const override { return collectionIndex_; }
    HidIoResult read(std::span<uint8_t> buf, int timeoutMs) override;
    HidIoResult write(std::span<const uint8_t> report, int timeoutMs) override;
    // HIDIOCSOUTPUT; where the kernel lacks it (before 5.11), write().
    HidIoResult setOutputReport(std::span<const uint8_t> report, int timeoutMs) override;
    void cancel() override;
    void shutdown() override;

private:
    enum class Wait { ready, timedOut, cancelled, gone, failed };
    // Waits until the node is ready for `events`, the cancel signal fires or the time passes.
    Wait waitFor(short events, int timeoutMs);

    std::atomic<bool> shutDown_{false};
    int fd_ = -1;
    int cancelFd_ = -1;
    HidAttributes attributes_;
    std::vector<uint8_t> descriptor_;
    int collectionIndex_ = 0;
    bool numberedReports_ = true;
    std::atomic<bool> noOutputIoctl_{false};  // the kernel refused HIDIOCSOUTPUT once: use write()
};

}  // namespace vizor
