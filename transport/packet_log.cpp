/*
 * Formats up to 64 packet bytes as two 32-byte hex lines under a heading and hands the block to
 * the diagnostic log, but only while logging is enabled.
 */
#include "transport/packet_log.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "logging/log.h"

namespace vizor::packetlog {
namespace {

constexpr size_t kLineBytes = 32;
constexpr size_t kGroupBytes = 4;
// Separator after each group of four bytes on a line (none after the last).
constexpr std::array<std::string_view, kLineBytes / kGroupBytes> kGroupSeparators{
    "   ", "   ", "   ", "  ", "  ", "  ", "  ", ""};

}  // namespace

std::string hexLine(const uint8_t* bytes32)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    line.reserve(kLineBytes * 3 + 8);
    for (size_t i = 0; i < kLineBytes; ++i) {
        // Each byte becomes two lowercase digits, e.g. 0xA7 gives "a7", followed by a single space
        // or its group's separator.
        line += kDigits[bytes32[i] >> 4];
        line += kDigits[bytes32[i] & 0x0F];
        const bool lastOfGroup = (i + 1) % kGroupBytes == 0;
        if (lastOfGroup)
            line += kGroupSeparators[i / kGroupBytes];
        else
            line += ' ';
    }
    return line;
}

void packet(std::string_view heading, const uint8_t* bytes, size_t length, std::string_view source)
{
    if (!logging::enabled())
        return;
    // Zero-initialised, so shorter packets and a null byte pointer print as zeros; longer packets
    // are cut at 64 bytes.
    std::array<uint8_t, 2 * kLineBytes> padded{};
    if (bytes)
        std::memcpy(padded.data(), bytes, std::min(length, padded.size()));
    std::string block(heading);
    block += '\n';
    block += hexLine(padded.data());
    block += '\n';
    block += hexLine(padded.data() + kLineBytes);
    block += '\n';
    // With a source, the "interface <source>" line goes to writeBlockFrom alongside the block.
    if (source.empty())
        logging::writeBlock(block);
    else
        logging::writeBlockFrom(std::string(kSourcePrefix) + std::string(source) + "\n", block);
}

}  // namespace vizor::packetlog
