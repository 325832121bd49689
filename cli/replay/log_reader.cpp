/*
 * Turns a packet log into request/reply exchanges in a single pass. readPacketLog follows the
 * current interface from source lines and reads each heading's packet as two hex lines of 32 bytes
 * through parseHexLine. A request is appended to the exchanges and its index queued in waiting.
 * takeWaiting hands each reply to one waiting request and removes that request from the queue, so
 * it is paired only once. Bad packets and unmatched replies become line-numbered errors, and
 * reading continues.
 */
#include "cli/replay/log_reader.h"

#include <deque>

#include "transport/packet_log.h"

namespace vizor::cli::replay {
namespace {

// A heading line must equal one of these exactly; any other line is treated as log text.
constexpr std::string_view kRequestHeading = "命令";
constexpr std::string_view kReplyHeading = "返回";
// Index of the command code that a reply is compared with in its request.
constexpr size_t kCodeByte = 3;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The waiting request a reply belongs to: the oldest on its interface that echoes the code, else
// the oldest on its interface (a reply with another code, 0xAA or none at all).
std::optional<size_t> takeWaiting(std::deque<size_t>& waiting, const std::vector<LoggedExchange>& exchanges,
                                  const std::string& interface, uint8_t code) {
    // Two passes: first a request that echoes the code, then, if none does, the oldest on the same
    // interface.
    auto pick = [&](bool matchCode) -> std::optional<size_t> {
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            const LoggedExchange& e = exchanges[*it];
            if (e.interface != interface || (matchCode && e.request[kCodeByte] != code)) continue;
            const size_t index = *it;
            // Erasing invalidates the iterator, which is safe only because the function returns
            // right after.
            waiting.erase(it);
            return index;
        }
        return std::nullopt;
    };
    if (auto index = pick(true)) return index;
    return pick(false);
}

}  // namespace

bool parseHexLine(const std::string& line, uint8_t* bytes32) {
    size_t count = 0;
    for (size_t at = 0; at < line.size();) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        // Fails on a 33rd byte or on a single digit left at the end of the line.
        if (count == 32 || at + 1 >= line.size()) return false;
        const int high = hexDigit(line[at]), low = hexDigit(line[at + 1]);
        // Both digits must be followed by a space or by the end of the line, so "0a1b" fails while
        // " 0A 1b" gives 0x0A, 0x1B.
        if (high < 0 || low < 0 || (at + 2 < line.size() && line[at + 2] != ' ')) return false;
        bytes32[count++] = uint8_t(high << 4 | low);
        at += 2;
    }
    // Fewer than 32 bytes is also a failure.
    return count == 32;
}

ParsedLog readPacketLog(std::istream& in) {
    ParsedLog log;
    std::deque<size_t> waiting;
    std::string interface;
    std::string line;
    size_t lineNumber = 0;
    auto nextLine = [&]() -> bool {
        if (!std::getline(in, line)) return false;
        ++lineNumber;
        // Drops the carriage return of a CRLF log, so headings and hex lines still match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    while (nextLine()) {
        // A prefix test: rfind starting at position 0 can only match at the start of the line.
        if (line.rfind(packetlog::kSourcePrefix, 0) == 0) {
            interface = line.substr(packetlog::kSourcePrefix.size());
            continue;
        }
        const bool request = line == kRequestHeading, reply = line == kReplyHeading;
        if (!request && !reply) continue;  // a text line of the log
        const size_t headingLine = lineNumber;
        Packet bytes{};
        bool whole = true;
        // Stops at the first bad half. A line read here is not looked at again, even if it was a
        // heading.
        for (size_t half = 0; half < 2 && whole; ++half)
            whole = nextLine() && parseHexLine(line, bytes.data() + 32 * half);
        if (!whole) {
            log.errors.push_back("line " + std::to_string(lineNumber) + ": the packet of line " +
                                 std::to_string(headingLine) + " is not two lines of 32 hex bytes");
            continue;
        }
        if (request) {
            // The queued index equals the position the exchange is about to take.
            waiting.push_back(log.exchanges.size());
            log.exchanges.push_back({headingLine, interface, bytes, std::nullopt, 0});
            continue;
        }
        const std::optional<size_t> owner = takeWaiting(waiting, log.exchanges, interface, bytes[kCodeByte]);
        // A reply whose interface has no waiting request is reported and dropped.
        if (!owner) {
            log.errors.push_back("line " + std::to_string(headingLine) + ": a reply without a request");
            continue;
        }
        log.exchanges[*owner].reply = bytes;
        log.exchanges[*owner].replyLine = headingLine;
    }
    return log;
}

}  // namespace vizor::cli::replay
