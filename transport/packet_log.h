#pragma once
// Diagnostic log: free-text lines and command packets as hexadecimal lines.
// Destination from the environment variable VIZOR_LOG, read at first use:
//   unset, empty or "stderr" -> standard error; "off" -> nothing; anything else -> that file (appended).
// Thread-safe: a packet's heading and its hex lines are written together.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vizor::packetlog {

// Re-reads VIZOR_LOG. False when the named file could not be opened (logging then goes to stderr).
bool configureFromEnvironment();
void toStderr();
bool toFile(const std::string& path);  // appends; false (and unchanged) when it cannot be opened
void off();
bool enabled();

void text(std::string_view line);
// The heading line, then the bytes (zero-padded or cut to 64) as two hex lines of 32.
void packet(std::string_view heading, const uint8_t* bytes, size_t length);

// "%02x %02x %02x %02x   ..." for 32 bytes: three spaces between the first four groups of four,
// two between the others.
std::string hexLine(const uint8_t* bytes32);

}  // namespace vizor::packetlog
