#pragma once
// Diagnostic log: free-text lines, and the sink the packet log writes its blocks to.
// Destination from the environment variable VIZOR_LOG, read at first use:
//   unset, empty or "stderr" -> standard error; "off" -> nothing; anything else -> that file (appended).
// Thread-safe: a block is written whole.

#include <string>
#include <string_view>

namespace vizor::logging {

// Re-reads VIZOR_LOG. False when the named file could not be opened (logging then goes to stderr).
bool configureFromEnvironment();
void toStderr();
bool toFile(const std::string& path);  // appends; false (and unchanged) when it cannot be opened
void off();
bool enabled();

void text(std::string_view line);
// Writes a block of whole lines (already ending in '\n') in one piece.
void writeBlock(std::string_view block);
// The same, preceded by `sourceLine` (a whole line) when it differs from the one written before
// the previous such block: a log of packets names their device only when it changes.
void writeBlockFrom(std::string_view sourceLine, std::string_view block);

}  // namespace vizor::logging
