#pragma once
// Reads a packet log as VIZOR_LOG writes it (docs/command-protocol.md) into exchanges: each request
// with the reply logged for it. Text lines between packets are skipped; "interface" lines say
// which device the packets after them belong to. Replies are paired with the oldest request
// still waiting on the same interface whose command code they echo, so requests of two threads
// that took turns on one device (writes that do not hold the command lock) still find their own.

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace vizor::cli::replay {

using Packet = std::array<uint8_t, 64>;

struct LoggedExchange {
    size_t requestLine = 0;  // 1-based line of the request's heading
    std::string interface;   // empty when the log never named one
    Packet request{};
    std::optional<Packet> reply;  // logged reply; all zero when the exchange got none
    size_t replyLine = 0;
};

struct ParsedLog {
    std::vector<LoggedExchange> exchanges;  // in the order the requests were logged
    std::vector<std::string> errors;        // "line N: ..." for lines that break the format
};

ParsedLog readPacketLog(std::istream& in);

// One hex line of 32 bytes as hexLine writes it; false when the line is not one.
bool parseHexLine(const std::string& line, uint8_t* bytes32);

}  // namespace vizor::cli::replay
