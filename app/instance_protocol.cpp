/*
 * Encodes and decodes the fixed frames of the instance socket. Each frame is a 28-byte
 * little-endian header (magic, version, kind, wParam, lParam, payload length), followed by a
 * payload that only testToolReply carries. kKinds is the one list of known kinds, giving each its
 * registered name and whether it must carry the 1024-byte block. encodeInstanceMessage writes
 * frames; InstanceFrameReader buffers one connection's bytes, cuts them into messages and stops
 * for good at the first bad header.
 */
#include "app/instance_protocol.h"

#include <algorithm>
#include <cstring>

namespace vizor {
namespace {

// One row per kind: its registered name and whether its frames carry the test-tool block.
struct KindInfo {
    InstanceMessageKind kind;
    std::string_view name;
    bool hasPayload;
};

constexpr std::array<KindInfo, 11> kKinds{{
    {InstanceMessageKind::instance, "VELDO Vizor Udaru", false},
    {InstanceMessageKind::settingsRelay, "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}", false},
    {InstanceMessageKind::lightControlAnnounce, "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}", false},
    {InstanceMessageKind::lightControlRequest, "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}", false},
    {InstanceMessageKind::testToolQuery, "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}", false},
    {InstanceMessageKind::audioColor, "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}", false},
    {InstanceMessageKind::gameStart, "Game_Start", false},
    {InstanceMessageKind::gameEnd, "Game_End", false},
    {InstanceMessageKind::gameKill, "Game_Kill", false},
    {InstanceMessageKind::gameDeath, "Game_Death", false},
    {InstanceMessageKind::testToolReply, "WorkTool", true},
}};

// Linear lookup by numeric kind; an unknown value yields nullptr, which makes the frame invalid.
const KindInfo* findKind(uint16_t value) {
    for (const KindInfo& info : kKinds) {
        if (static_cast<uint16_t>(info.kind) == value) {
            return &info;
        }
    }
    return nullptr;
}

// Least significant byte first: value 0x0102 with bytes 2 writes 0x02, then 0x01.
void putLe(uint8_t* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint64_t getLe(const uint8_t* in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    }
    return value;
}

}  // namespace

std::string_view instanceMessageName(InstanceMessageKind kind) {
    const KindInfo* info = findKind(static_cast<uint16_t>(kind));
    return info ? info->name : std::string_view{};
}

std::vector<uint8_t> encodeInstanceMessage(const InstanceMessage& message) {
    // Header offsets are magic 0-3, version 4-5, kind 6-7, wParam 8-15, lParam 16-23 and payload
    // length 24-27. A testToolReply with its block is 28 + 1024 = 1052 bytes.
    std::vector<uint8_t> out(kInstanceHeaderSize + message.payload.size());
    uint8_t* p = out.data();
    std::memcpy(p, kInstanceMagic.data(), kInstanceMagic.size());
    putLe(p + 4, kInstanceProtocolVersion, 2);
    putLe(p + 6, static_cast<uint16_t>(message.kind), 2);
    // Negative parameters travel as their two's-complement bit pattern and are cast back to
    // int64_t on decode.
    putLe(p + 8, static_cast<uint64_t>(message.wParam), 8);
    putLe(p + 16, static_cast<uint64_t>(message.lParam), 8);
    putLe(p + 24, message.payload.size(), 4);
    if (!message.payload.empty()) {
        std::memcpy(p + kInstanceHeaderSize, message.payload.data(), message.payload.size());
    }
    return out;
}

void InstanceFrameReader::feed(std::span<const uint8_t> bytes) {
    // Once failed, new bytes are dropped, so the buffer does not grow on a dead stream.
    if (failed_) {
        return;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<InstanceMessage> InstanceFrameReader::next() {
    // Shorter than a header: only the magic bytes seen so far are checked. A first byte other than
    // 'V' fails at once, while "VZ" just waits.
    if (failed_ || buffer_.size() < kInstanceHeaderSize) {
        // A wrong magic is known early: no need to wait for a whole header.
        const std::size_t have = std::min(buffer_.size(), kInstanceMagic.size());
        if (!failed_ && !std::equal(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(have),
                                    kInstanceMagic.begin())) {
            failed_ = true;
            buffer_.clear();
        }
        return std::nullopt;
    }
    const uint8_t* p = buffer_.data();
    const KindInfo* info = findKind(static_cast<uint16_t>(getLe(p + 6, 2)));
    const uint64_t payloadSize = getLe(p + 24, 4);
    // A header is valid only with matching magic and version, a known kind, and a length that fits
    // the kind: exactly 1024 for the payload kind, 0 for every other.
    const bool valid = std::memcmp(p, kInstanceMagic.data(), kInstanceMagic.size()) == 0 &&
                       getLe(p + 4, 2) == kInstanceProtocolVersion && info != nullptr &&
                       (info->hasPayload ? payloadSize == kTestToolBlockSize : payloadSize == 0);
    if (!valid) {
        failed_ = true;
        buffer_.clear();
        return std::nullopt;
    }
    // The header is good but the payload is incomplete, so the bytes are kept until more are fed.
    if (buffer_.size() < kInstanceHeaderSize + payloadSize) {
        return std::nullopt;
    }
    InstanceMessage message;
    message.kind = info->kind;
    message.wParam = static_cast<int64_t>(getLe(p + 8, 8));
    message.lParam = static_cast<int64_t>(getLe(p + 16, 8));
    message.payload.assign(buffer_.begin() + kInstanceHeaderSize,
                           buffer_.begin() + static_cast<std::ptrdiff_t>(kInstanceHeaderSize + payloadSize));
    // Only the consumed frame is erased; bytes of a following frame stay for the next call.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(kInstanceHeaderSize + payloadSize));
    return message;
}

}  // namespace vizor
