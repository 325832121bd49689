#pragma once
// The 64-byte request/reply packet of the command protocol and the mapping of a reply's
// status byte to a result code.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vizor {

class CommandPacket {
public:
    static constexpr size_t kSize = 64;
    static constexpr uint8_t kReportId = 0x04;
    static constexpr size_t kChecksumLow = 1;
    static constexpr size_t kChecksumHigh = 2;
    static constexpr size_t kCode = 3;
    static constexpr size_t kLength = 4;
    static constexpr size_t kOffsetLow = 5;
    static constexpr size_t kOffsetHigh = 6;
    static constexpr size_t kStatus = 7;
    static constexpr size_t kPayload = 8;
    static constexpr size_t kMaxPayload = kSize - kPayload;  // 56
    static constexpr uint8_t kStatusError = 0xFF;
    static constexpr uint8_t kStatusBusy = 0xFE;

    CommandPacket() { bytes_.fill(0); bytes_[0] = kReportId; }
    explicit CommandPacket(uint8_t code) : CommandPacket() { bytes_[kCode] = code; }

    // Copies up to 64 bytes; the rest stays zero.
    static CommandPacket fromBytes(const uint8_t* data, size_t length);

    uint8_t code() const { return bytes_[kCode]; }
    uint8_t length() const { return bytes_[kLength]; }
    uint16_t offset() const { return uint16_t(bytes_[kOffsetLow] | bytes_[kOffsetHigh] << 8); }
    uint8_t status() const { return bytes_[kStatus]; }
    uint16_t storedChecksum() const { return uint16_t(bytes_[kChecksumLow] | bytes_[kChecksumHigh] << 8); }

    void setCode(uint8_t code) { bytes_[kCode] = code; }
    void setLength(uint8_t length) { bytes_[kLength] = length; }
    void setOffset(uint16_t offset);
    // Copies at most 56 bytes into the payload; bytes after them are left as they are.
    void setPayload(const uint8_t* data, size_t length);
    // Computes the checksum over bytes 3..63 and stores it in bytes 1-2 (little-endian).
    void seal();

    const uint8_t* payload() const { return bytes_.data() + kPayload; }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    std::array<uint8_t, kSize>& bytes() { return bytes_; }
    const std::array<uint8_t, kSize>& bytes() const { return bytes_; }

private:
    std::array<uint8_t, kSize> bytes_;
};

// Sum of bytes 3..63 of a 64-byte packet, each unsigned (at most 61 x 255, fits 16 bits).
uint16_t packetChecksum(const uint8_t* packet64);

// Result of one command exchange: a non-1 exchange result passes through unchanged; a reply
// too short to hold its header and the `payloadNeeded` bytes counts as unread (0); otherwise
// the status byte decides: 0xFF -> -102, 0xFE -> -103, anything else -> 1.
int replyResult(int exchangeResult, const uint8_t* reply, size_t bytesRead, size_t payloadNeeded = 0);

}  // namespace vizor
