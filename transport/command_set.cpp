// The device command set: how each command fills its packets, which lock it takes and how its
// replies are checked.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "transport/command_channel.h"
#include "transport/command_codes.h"
#include "transport/command_packet.h"
#include "logging/log.h"

namespace vizor {
namespace {

// Which of the channel's recursive locks an exchange holds, if any.
enum class Guard { command, stream, none };

// Per-command settings that exchangePacket and transferBlock read; the defaults give a non-quiet
// exchange that never drops a chunk and uses the channel's chunk size.
struct CommandTraits {
    uint8_t code;
    Guard guard;
    bool quiet = false;          // transactQuiet instead of transact
    bool skipWhileBusy = false;  // drop a chunk instead of waiting when the channel is busy
    uint8_t fixedChunk = 0;      // chunk size regardless of the link mode; 0: the channel's
};

namespace traits {
constexpr CommandTraits kBeginSequence{command::kBeginSequence, Guard::command};
constexpr CommandTraits kEndSequence{command::kEndSequence, Guard::command};
constexpr CommandTraits kReadDeviceInfo{command::kReadDeviceInfo, Guard::command};
constexpr CommandTraits kReadConfig{command::kReadConfig, Guard::command};
constexpr CommandTraits kWriteConfig{command::kWriteConfig, Guard::command};
constexpr CommandTraits kReadKeyLayout{command::kReadKeyLayout, Guard::command};
constexpr CommandTraits kReadKeyTable{command::kReadKeyTable, Guard::command};
constexpr CommandTraits kWriteKeyTable{command::kWriteKeyTable, Guard::command};
constexpr CommandTraits kReadProfileBlock{command::kReadProfileBlock, Guard::command};
// Profile writes take streamLock, like light streaming, instead of commandLock.
constexpr CommandTraits kWriteProfileBlock{command::kWriteProfileBlock, Guard::stream};
// Quiet exchange; chunks are dropped instead of sent while the channel reports busy.
constexpr CommandTraits kStreamLight{command::kStreamLight, Guard::stream, true, true};
constexpr CommandTraits kWriteMacroData{command::kWriteMacroData, Guard::command};
// Takes no lock and always moves 56-byte chunks (one full payload), whatever chunkSize() returns.
constexpr CommandTraits kWriteRecoilData{command::kWriteRecoilData, Guard::none, false, false, 56};
constexpr CommandTraits kReadStatus{command::kReadStatus, Guard::command};
constexpr CommandTraits kReadKeyByteTable{command::kReadKeyByteTable, Guard::command};
constexpr CommandTraits kEnableLightControl{command::kEnableLightControl, Guard::command};
constexpr CommandTraits kWriteAltKeyTable{command::kWriteAltKeyTable, Guard::command};
constexpr CommandTraits kCheckReceiverLink{command::kCheckReceiverLink, Guard::command};
}  // namespace traits

// Sleep before the end-of-sequence command, taken only after the connected() check passes.
constexpr auto kEndSequencePause = std::chrono::milliseconds(10);
constexpr uint64_t kOffsetLimit = 0x10000;  // offsets travel in 16 bits
// First payload byte of a CheckReceiverLink reply that counts as a present link.
constexpr uint8_t kLinkPresent = 0xFF;
constexpr std::string_view kLightSkipped = "放弃灯光数据";

// Returns a lock that owns the guard's mutex, or an empty unique_lock for Guard::none, which
// neither locks nor unlocks anything.
std::unique_lock<std::recursive_mutex> take(CommandChannel& channel, Guard guard)
{
    switch (guard) {
    case Guard::command: return std::unique_lock(channel.commandLock());
    case Guard::stream: return std::unique_lock(channel.streamLock());
    case Guard::none: break;
    }
    return {};
}

// Seals `request`, exchanges it under the command's lock and maps the reply's status.
int exchangePacket(CommandChannel& channel, const CommandTraits& command, CommandPacket& request,
                   CommandPacket& reply, size_t payloadNeeded)
{
    // Sealing comes last, so the checksum covers the final code, length, offset and payload.
    request.seal();
    size_t bytesRead = 0;
    int result;
    {
        // The lock is released before replyResult, so status mapping runs without it.
        auto lock = take(channel, command.guard);
        // Only the call differs by quiet; both get the full 64-byte buffers and report bytesRead
        // for the length check.
        result = command.quiet
                     ? channel.transactQuiet(request.data(), request.bytes().size(), reply.data(),
                                             reply.bytes().size(), &bytesRead)
                     : channel.transact(request.data(), request.bytes().size(), reply.data(),
                                        reply.bytes().size(), &bytesRead);
    }
    return replyResult(result, reply.data(), bytesRead, payloadNeeded);
}

int sendSingle(CommandChannel& channel, const CommandTraits& command)
{
    // A packet with only the code set; the reply needs only its 8-byte header to count as read.
    CommandPacket request(command.code);
    CommandPacket reply;
    return exchangePacket(channel, command, request, reply, 0);
}

// One block moved in chunks: exactly one of source (write) and destination (read) is set.
struct Block {
    const uint8_t* source = nullptr;
    uint8_t* destination = nullptr;
    size_t length = 0;
    uint64_t base = 0;  // position on the device of the block's first byte
};

// Splits the block into chunk-sized packets with increasing offsets and stops at the first failed
// exchange; an empty block sends nothing and returns kOk, unless the channel is not connected.
int transferBlock(CommandChannel& channel, const CommandTraits& command, const Block& block)
{
    // A block with neither pointer is accepted only when it is empty.
    if (block.length > 0 && !block.source && !block.destination)
        return kInvalidRequest;
    // Each offset must fit the 16-bit field: base 0xFFC0 with length 0x40 ends exactly at 0x10000
    // and passes, while one more byte fails.
    if (block.base + block.length > kOffsetLimit)
        return kInvalidRequest;
    if (!channel.connected())
        return kNoReply;

    // With a chunk of 56 and a length of 130, the packets carry 56, 56 and 18 bytes at positions
    // 0, 56 and 112.
    const size_t chunk = command.fixedChunk ? command.fixedChunk : channel.chunkSize();
    // Held for the whole block (each chunk takes it again; it is recursive) so that no other
    // command's packet lands between two chunks of this one on the wire.
    auto blockLock = take(channel, command.guard);
    // Built once: payload bytes past a shorter chunk keep what the previous chunk put there.
    CommandPacket request(command.code);
    for (size_t position = 0; position < block.length; position += chunk) {
        const size_t length = std::min(chunk, block.length - position);
        request.setLength(uint8_t(length));
        request.setOffset(uint16_t(block.base + position));
        if (block.source)
            request.setPayload(block.source + position, length);
        // The check comes after the fields are set, so a dropped chunk still overwrites the reused
        // request's payload; the loop then moves on without an error.
        if (command.skipWhileBusy && channel.busy()) {
            logging::text(kLightSkipped);
            continue;
        }
        CommandPacket reply;
        // A read needs this chunk's bytes after the reply header, and a write needs only the
        // header.
        const int result = exchangePacket(channel, command, request, reply, block.destination ? length : 0);
        if (result != kOk)
            return result;
        // Copying happens only after a successful exchange, so after a failure the destination
        // holds just the chunks before the failing one.
        if (block.destination)
            std::memcpy(block.destination + position, reply.payload(), length);
    }
    return kOk;
}

// Read direction of transferBlock: only the destination is set.
int readBlock(CommandChannel& channel, const CommandTraits& command, uint8_t* buffer, size_t length,
              uint64_t base = 0)
{
    return transferBlock(channel, command, Block{nullptr, buffer, length, base});
}

// Write direction of transferBlock: only the source is set.
int writeBlock(CommandChannel& channel, const CommandTraits& command, const uint8_t* buffer, size_t length,
               uint64_t base = 0)
{
    return transferBlock(channel, command, Block{buffer, nullptr, length, base});
}

}  // namespace

int CommandChannel::BeginSequence() { return sendSingle(*this, traits::kBeginSequence); }

// flag is ignored; a channel that is not connected gives kNoReply without the pause.
int CommandChannel::EndSequence([[maybe_unused]] int flag)
{
    if (!connected())
        return kNoReply;
    std::this_thread::sleep_for(kEndSequencePause);
    return sendSingle(*this, traits::kEndSequence);
}

// block34 must hold command::kDeviceInfoSize (34) bytes.
int CommandChannel::ReadDeviceInfo(uint8_t* block34)
{
    if (!block34)
        return kInvalidRequest;
    // The caller's block changes only when every chunk arrived.
    std::array<uint8_t, command::kDeviceInfoSize> block{};
    const int result = readBlock(*this, traits::kReadDeviceInfo, block.data(), block.size());
    if (result == kOk)
        std::memcpy(block34, block.data(), block.size());
    return result;
}

int CommandChannel::ReadConfig(uint8_t* buffer, size_t length, uint32_t baseOffset)
{
    return readBlock(*this, traits::kReadConfig, buffer, length, baseOffset);
}

int CommandChannel::WriteConfig(const uint8_t* buffer, size_t length, uint32_t baseOffset)
{
    return writeBlock(*this, traits::kWriteConfig, buffer, length, baseOffset);
}

int CommandChannel::ReadKeyLayout(uint8_t* buffer)
{
    // The length comes from dataSize(), so buffer must hold that many bytes.
    return readBlock(*this, traits::kReadKeyLayout, buffer, dataSize());
}

int CommandChannel::ReadKeyTable(uint8_t* buffer, int bank)
{
    // Only bank 0 is accepted; any other bank gives kBadBank before any I/O.
    if (bank != 0)
        return kBadBank;
    return readBlock(*this, traits::kReadKeyTable, buffer, dataSize());
}

int CommandChannel::WriteKeyTable(const uint8_t* buffer, int bank)
{
    if (bank != 0)
        return kBadBank;
    return writeBlock(*this, traits::kWriteKeyTable, buffer, dataSize());
}

int CommandChannel::ReadProfileBlock(uint8_t* buffer, size_t length, uint32_t index, uint32_t stride)
{
    // The device offset is index × stride, computed in 64 bits so that a large product fails the
    // offset limit instead of wrapping; index 3 with stride 0x200 gives base 0x600.
    return readBlock(*this, traits::kReadProfileBlock, buffer, length, uint64_t(index) * stride);
}

int CommandChannel::WriteProfileBlock(const uint8_t* buffer, size_t length, uint32_t index, uint32_t stride)
{
    return writeBlock(*this, traits::kWriteProfileBlock, buffer, length, uint64_t(index) * stride);
}

int CommandChannel::StreamLight(const uint8_t* buffer, size_t length)
{
    return writeBlock(*this, traits::kStreamLight, buffer, length);
}

int CommandChannel::WriteMacroData(const uint8_t* buffer, size_t length)
{
    return writeBlock(*this, traits::kWriteMacroData, buffer, length);
}

int CommandChannel::WriteRecoilData(const uint8_t* buffer, size_t length)
{
    return writeBlock(*this, traits::kWriteRecoilData, buffer, length);
}

int CommandChannel::ReadStatus(uint8_t* buffer, size_t length, uint32_t offset)
{
    // One packet only: at most 56 bytes, and only the offset itself must be below 0x10000, not
    // offset + length as in transferBlock.
    if (length > CommandPacket::kMaxPayload || (length > 0 && !buffer) || offset >= kOffsetLimit)
        return kInvalidRequest;
    CommandPacket request(command::kReadStatus);
    request.setLength(uint8_t(length));
    request.setOffset(uint16_t(offset));
    CommandPacket reply;
    // The reply must carry length payload bytes, or the result is kNoReply.
    const int result = exchangePacket(*this, traits::kReadStatus, request, reply, length);
    if (result == kOk && length > 0)
        std::memcpy(buffer, reply.payload(), length);
    return result;
}

int CommandChannel::ReadKeyByteTable(uint8_t* buffer)
{
    // Reads a third of dataSize(), rounded down; a dataSize() of 100 gives 33 bytes.
    return readBlock(*this, traits::kReadKeyByteTable, buffer, dataSize() / 3);
}

int CommandChannel::EnableLightControl() { return sendSingle(*this, traits::kEnableLightControl); }

int CommandChannel::WriteAltKeyTable(const uint8_t* buffer, int bank)
{
    if (bank != 0)
        return kBadBank;
    return writeBlock(*this, traits::kWriteAltKeyTable, buffer, dataSize());
}

bool CommandChannel::CheckReceiverLink()
{
    // Outside receiver mode there is nothing to check, so the result is true.
    if (!receiverMode())
        return true;
    CommandPacket request(command::kCheckReceiverLink);
    CommandPacket reply;
    // True only when the exchange succeeded with at least one payload byte and that byte is 0xFF.
    return exchangePacket(*this, traits::kCheckReceiverLink, request, reply, 1) == kOk
           && reply.payload()[0] == kLinkPresent;
}

}  // namespace vizor
