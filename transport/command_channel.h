#pragma once
// A device's command link: 64-byte request/reply exchanges over its wired or its receiver
// interface, the chunked block transfers and the command set built on them.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "transport/hid_device_io.h"
#include "transport/result_codes.h"

namespace vizor {

enum class LinkMode : int { wired = 1, receiver = 2 };

class CommandChannel {
public:
    static constexpr size_t kPacketSize = 64;
    static constexpr uint16_t kMaxDataSize = 512;

    explicit CommandChannel(std::shared_ptr<HidBackend> backend = defaultHidBackend());
    ~CommandChannel();
    CommandChannel(const CommandChannel&) = delete;
    CommandChannel& operator=(const CommandChannel&) = delete;

    int setDataSize(uint16_t size);   // 0 and unchanged above 512
    uint16_t dataSize() const { return dataSize_; }
    void setLinkMode(int mode);       // 2: receiver, chunk 24; anything else: wired, chunk 56
    bool receiverMode() const { return receiverMode_; }
    uint8_t chunkSize() const { return chunkSize_; }

    int transact(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
                 size_t* bytesRead);
    int transactQuiet(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
                      size_t* bytesRead);

    // The command set.
    int BeginSequence();
    int EndSequence(int flag);
    int ReadDeviceInfo(uint8_t* block34);
    int ReadConfig(uint8_t* buffer, size_t length, uint32_t baseOffset);
    int WriteConfig(const uint8_t* buffer, size_t length, uint32_t baseOffset);
    int ReadKeyLayout(uint8_t* buffer);
    int ReadKeyTable(uint8_t* buffer, int bank);
    int WriteKeyTable(const uint8_t* buffer, int bank);
    int ReadProfileBlock(uint8_t* buffer, size_t length, uint32_t index, uint32_t stride);
    int WriteProfileBlock(const uint8_t* buffer, size_t length, uint32_t index, uint32_t stride);
    int StreamLight(const uint8_t* buffer, size_t length);
    int WriteMacroData(const uint8_t* buffer, size_t length);
    int WriteRecoilData(const uint8_t* buffer, size_t length);
    int ReadStatus(uint8_t* buffer, size_t length, uint32_t offset);
    int ReadKeyByteTable(uint8_t* buffer);
    int EnableLightControl();
    int WriteAltKeyTable(const uint8_t* buffer, int bank);
    bool CheckReceiverLink();
    // One output report of the device's own (not a command packet) on the active interface,
    // under the I/O lock, as a set-report request. kOk, kNoReply when not connected, else
    // kWriteFailed.
    int sendOutputReport(const uint8_t* report, size_t length);

    // Owner's view of the link (the device manager and the panels).
    HidDeviceIo& wiredInterface() { return wired_; }
    HidDeviceIo& receiverInterface() { return receiver_; }
    HidDeviceIo& activeInterface() { return receiverMode_ ? receiver_ : wired_; }
    // Opens `path` on the wired or receiver interface under the I/O lock (read-write, shared).
    int openInterface(LinkMode which, const std::string& path);
    // Cancels a waiting transfer, then closes the interface under the I/O lock.
    void closeInterface(LinkMode which);
    // Any thread: the exchange waiting on the active interface (or, when none waits, the next
    // one) ends at once with its failure result, without a second read.
    void cancelTransfer();
    void setConnected(bool connected) { connected_ = connected; }
    bool connected() const { return connected_; }
    bool busy() const { return busyCount_.load() > 0; }

    std::recursive_mutex& ioLock() { return ioLock_; }
    std::recursive_mutex& spareLock() { return spareLock_; }
    std::recursive_mutex& commandLock() { return commandLock_; }
    std::recursive_mutex& streamLock() { return streamLock_; }

private:
    int exchange(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
                 size_t* bytesRead, bool quiet);
    HidDeviceIo& interfaceFor(LinkMode which) { return which == LinkMode::receiver ? receiver_ : wired_; }
    std::atomic<bool>& cancelFlag(bool receiver) { return cancelRequested_[receiver ? 1 : 0]; }

    std::atomic<uint16_t> dataSize_{kMaxDataSize};
    // Exchanges running now; a counter so overlapping exchanges (the recoil write takes no
    // command lock) keep the channel busy until the last one ends.
    std::atomic<int> busyCount_{0};
    std::atomic<bool> connected_{false};
    HidDeviceIo wired_;
    HidDeviceIo receiver_;
    std::recursive_mutex ioLock_, spareLock_, commandLock_, streamLock_;
    std::atomic<bool> receiverMode_{false};
    std::atomic<uint8_t> chunkSize_{24};
    // Set by cancelTransfer/closeInterface for the wired [0] or receiver [1] interface: a failed
    // transfer that finds it set is not followed by a second read.
    std::array<std::atomic<bool>, 2> cancelRequested_{};
};

}  // namespace vizor
