#pragma once
// Command packets in the diagnostic log (logging/log.h) as hexadecimal lines.
// A packet's heading and its hex lines are written together.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vizor::packetlog {

// The heading line, then the bytes (zero-padded or cut to 64) as two hex lines of 32.
// `source` names the interface the packet went to or came from: whenever it differs from the
// previous packet's, the line "interface <source>" comes first (in the same block), so a log
// of several devices, or of threads taking turns, says which device each packet belongs to.
void packet(std::string_view heading, const uint8_t* bytes, size_t length, std::string_view source = {});

// The line that names the source of the packets after it.
inline constexpr std::string_view kSourcePrefix = "interface ";

// "%02x %02x %02x %02x   ..." for 32 bytes: three spaces between the first four groups of four,
// two between the others.
std::string hexLine(const uint8_t* bytes32);

}  // namespace vizor::packetlog
