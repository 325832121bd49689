#pragma once
// The named messages other processes send the running instance, as fixed little-endian frames on
// its local socket. Layout and rules: docs/ipc.md. Anything that does not decode is dropped.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vizor {

enum class InstanceMessageKind : uint16_t {
    instance = 1,               // "VELDO Vizor Udaru": a second start (lParam 1)
    settingsRelay = 2,          // passed on to the settings window
    lightControlAnnounce = 3,   // sent by us to listeners: (1, 1) we drive the lights, (1, 0) we don't
    lightControlRequest = 4,    // (1, 0) / (1, 1): switch light control off / on
    testToolQuery = 5,          // answered with a testToolReply frame on the same connection
    audioColor = 6,             // to the audio-light window
    gameStart = 7,
    gameEnd = 8,
    gameKill = 9,
    gameDeath = 10,
    testToolReply = 11,         // carries the 1024-byte device table block
};

struct InstanceMessage {
    InstanceMessageKind kind{};
    int64_t wParam = 0;
    int64_t lParam = 0;
    std::vector<uint8_t> payload;  // only testToolReply has one
};

inline constexpr std::array<char, 4> kInstanceMagic{'V', 'Z', 'I', 'P'};
inline constexpr uint16_t kInstanceProtocolVersion = 1;
inline constexpr std::size_t kInstanceHeaderSize = 28;
inline constexpr std::size_t kTestToolBlockSize = 1024;

// The registered name of a kind ("VELDO Vizor Udaru", "{4695579F-...}", "Game_Start" ...).
std::string_view instanceMessageName(InstanceMessageKind kind);

std::vector<uint8_t> encodeInstanceMessage(const InstanceMessage& message);

// Incremental decoder for one connection. `feed` appends bytes; `next` yields complete frames.
// After the first malformed frame the stream is unusable (framing is lost): `failed` turns true,
// the rest is discarded and the connection should be closed.
class InstanceFrameReader {
public:
    void feed(std::span<const uint8_t> bytes);
    std::optional<InstanceMessage> next();
    bool failed() const { return failed_; }
    bool hasPartialFrame() const { return !buffer_.empty(); }

private:
    std::vector<uint8_t> buffer_;
    bool failed_ = false;
};

}  // namespace vizor
