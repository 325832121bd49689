/*
 * Sends fixed-size command packets over one of two HID interfaces, wired or receiver, picked by
 * the link mode at the start of each exchange. exchange writes the packet, then reads up to two
 * replies under the I/O lock. It accepts only a reply whose code byte matches the request's code,
 * or on the receiver the no-device code. Per-interface cancel flags, set by cancelTransfer and
 * closeInterface, stop a failed read from being retried. A busy counter stays raised while any
 * exchange or output report runs. Quiet exchanges skip logging and use a shorter receiver time
 * limit.
 */
#include "transport/command_channel.h"

#include <algorithm>
#include <cstring>

#include "transport/command_packet.h"
#include "transport/packet_log.h"

namespace vizor {
namespace {

// Time limit of the write and of each read, in ms.
struct TimeLimits {
    int wired;
    int receiver;
};
// Each limit applies to the write and to each read separately, so a logged receiver exchange that
// never gets a reply can wait 5000 + 2 × 5000 = 15000 ms.
constexpr TimeLimits kLoggedLimits{1000, 5000};
constexpr TimeLimits kQuietLimits{1000, 500};

constexpr uint8_t kReceiverNoDeviceCode = 0xAA;
// A failed or stray read gets exactly one more read before the exchange gives up.
constexpr int kMaxReads = 2;
// Block-transfer chunk sizes per link; setLinkMode picks one.
constexpr uint8_t kWiredChunk = 56;
constexpr uint8_t kReceiverChunk = 24;

// Raises the busy count on entry and lowers it on every return path, so busy() stays true until
// the last overlapping call ends.
class BusyScope {
public:
    explicit BusyScope(std::atomic<int>& count) : count_(count) { ++count_; }
    ~BusyScope() { --count_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::atomic<int>& count_;
};

}  // namespace

CommandChannel::CommandChannel(std::shared_ptr<HidBackend> backend) : wired_(backend), receiver_(backend) {}

CommandChannel::~CommandChannel()
{
    closeInterface(LinkMode::wired);
    closeInterface(LinkMode::receiver);
}

// The limit is inclusive: 512 is accepted and 513 returns 0 with the size unchanged.
int CommandChannel::setDataSize(uint16_t size)
{
    if (size > kMaxDataSize)
        return 0;
    dataSize_ = size;
    return 1;
}

void CommandChannel::setLinkMode(int mode)
{
    const bool receiver = mode == static_cast<int>(LinkMode::receiver);
    // Any mode value other than 2 (for example 0 or 1) selects the wired chunk and wired
    // interface.
    chunkSize_ = receiver ? kReceiverChunk : kWiredChunk;
    receiverMode_ = receiver;
}

int CommandChannel::transact(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
                             size_t* bytesRead)
{
    return exchange(request, requestLength, reply, replyLength, bytesRead, false);
}

int CommandChannel::transactQuiet(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                  size_t replyLength, size_t* bytesRead)
{
    return exchange(request, requestLength, reply, replyLength, bytesRead, true);
}

// Uses the logged time limits; it neither logs nor looks at the cancel flags.
int CommandChannel::sendOutputReport(const uint8_t* report, size_t length) {
    BusyScope busyScope(busyCount_);
    if (!connected_)
        return kNoReply;
    const bool receiver = receiverMode_;
    HidDeviceIo& io = receiver ? receiver_ : wired_;
    std::lock_guard lock(ioLock_);
    size_t written = 0;
    const int limit = receiver ? kLoggedLimits.receiver : kLoggedLimits.wired;
    return io.setOutputReport(report, length, &written, limit) == kOk ? kOk : kWriteFailed;
}

int CommandChannel::exchange(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
                             size_t* bytesRead, bool quiet)
{
    BusyScope busyScope(busyCount_);
    // bytesRead is cleared first, so every early return reports 0.
    if (bytesRead)
        *bytesRead = 0;
    if (!connected_)
        return kNoReply;

    // One interface for the whole exchange, even if the link mode changes meanwhile.
    const bool receiver = receiverMode_;
    HidDeviceIo& io = receiver ? receiver_ : wired_;
    const TimeLimits& limits = quiet ? kQuietLimits : kLoggedLimits;
    const int limit = receiver ? limits.receiver : limits.wired;
    std::atomic<bool>& cancelled = cancelFlag(receiver);

    const CommandPacket packet = CommandPacket::fromBytes(request, requestLength);
    if (!quiet)
        packetlog::packet("命令", packet.data(), CommandPacket::kSize, io.path());
    {
        std::lock_guard lock(ioLock_);
        size_t written = 0;
        if (io.writeReport(packet.data(), CommandPacket::kSize, &written, limit) != kOk) {
            // The flag is cleared so a stale cancel cannot end the next exchange's first failed
            // read.
            cancelled = false;
            return kWriteFailed;
        }
    }

    // Reads always go to a full-sized buffer, so a short or oversized caller buffer is never
    // read or written past its end; bytes the device did not send read as zero.
    std::array<uint8_t, CommandPacket::kSize> received{};
    size_t receivedCount = 0;
    int result = kNoReply;
    {
        std::lock_guard lock(ioLock_);
        for (int attempt = 0; attempt < kMaxReads; ++attempt) {
            received.fill(0);
            receivedCount = 0;
            if (io.readReport(received.data(), received.size(), &receivedCount, limit) != kOk) {
                result = kNoReply;
                receivedCount = 0;
                // exchange(false) both tests and clears the flag, so a cancel ends exactly one
                // exchange.
                if (cancelled.exchange(false))
                    break;
                continue;
            }
            // The count is clamped so that a backend reporting more than the buffer size cannot
            // make the copy below overrun.
            receivedCount = std::min(receivedCount, received.size());
            // The code byte counts only if it was actually received; otherwise the zero fill could
            // be mistaken for a code.
            const bool hasCode = receivedCount > CommandPacket::kCode;
            const uint8_t code = received[CommandPacket::kCode];
            if (hasCode && code == packet.code()) {
                result = kOk;
                break;
            }
            if (hasCode && receiver && code == kReceiverNoDeviceCode) {
                result = kReceiverNoDevice;
                break;
            }
            // A reply to another command is never taken for this one's.
            result = kNoReply;
        }
    }

    if (reply && replyLength > 0) {
        std::memset(reply, 0, replyLength);
        // The caller's buffer gets the last read's bytes whatever the result, zero-padded: with
        // replyLength 64 and 3 bytes received, 3 are copied and 61 stay zero; with replyLength 10,
        // only 10 are copied.
        std::memcpy(reply, received.data(), std::min(replyLength, receivedCount));
    }
    if (bytesRead)
        *bytesRead = receivedCount;
    if (!quiet)
        packetlog::packet("返回", received.data(), received.size(), io.path());
    return result;
}

int CommandChannel::openInterface(LinkMode which, const std::string& path)
{
    std::lock_guard lock(ioLock_);
    // Clearing the flag keeps a cancel made before this open from cutting short the first
    // exchange.
    cancelFlag(which == LinkMode::receiver) = false;
    return interfaceFor(which).open(path, true, true, true, false);
}

void CommandChannel::closeInterface(LinkMode which)
{
    const bool receiver = which == LinkMode::receiver;
    HidDeviceIo& io = interfaceFor(which);
    // Wake a waiting transfer first: it holds the I/O lock until it returns.
    cancelFlag(receiver) = true;
    io.cancel();
    std::lock_guard lock(ioLock_);
    io.close();
    // Cleared after the close, so the interface starts without a pending cancel when it is opened
    // again.
    cancelFlag(receiver) = false;
}

void CommandChannel::cancelTransfer()
{
    // The link mode is read when this is called, so after a mode switch the flag goes to the newly
    // active interface. The I/O lock is not taken because a waiting exchange holds it.
    const bool receiver = receiverMode_;
    cancelFlag(receiver) = true;
    (receiver ? receiver_ : wired_).cancel();
}

}  // namespace vizor
