#include "transport/packet_log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vizor::packetlog {
namespace {

constexpr size_t kLineBytes = 32;
constexpr size_t kGroupBytes = 4;
// Separator after each group of four bytes on a line (none after the last).
constexpr std::array<std::string_view, kLineBytes / kGroupBytes> kGroupSeparators{
    "   ", "   ", "   ", "  ", "  ", "  ", "  ", ""};

class Sink {
public:
    Sink() { configureFromEnvironment(); }

    bool configureFromEnvironment()
    {
        const char* value = std::getenv("VIZOR_LOG");
        const std::string_view setting = value ? value : "";
        if (setting.empty() || setting == "stderr") {
            toStderr();
            return true;
        }
        if (setting == "off") {
            off();
            return true;
        }
        if (toFile(std::string(setting)))
            return true;
        toStderr();
        return false;
    }

    void toStderr()
    {
        std::lock_guard lock(mutex_);
        closeFile();
        out_ = stderr;
        enabled_ = true;
    }

    bool toFile(const std::string& path)
    {
        FILE* file = std::fopen(path.c_str(), "a");
        if (!file)
            return false;
        std::lock_guard lock(mutex_);
        closeFile();
        out_ = file;
        ownsFile_ = true;
        enabled_ = true;
        return true;
    }

    void off()
    {
        std::lock_guard lock(mutex_);
        closeFile();
        out_ = nullptr;
        enabled_ = false;
    }

    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }

    void write(const std::string& block)
    {
        std::lock_guard lock(mutex_);
        if (!out_)
            return;
        std::fwrite(block.data(), 1, block.size(), out_);
        std::fflush(out_);
    }

private:
    void closeFile()
    {
        if (ownsFile_ && out_)
            std::fclose(out_);
        ownsFile_ = false;
        out_ = nullptr;
    }

    std::mutex mutex_;
    FILE* out_ = nullptr;
    bool ownsFile_ = false;
    std::atomic<bool> enabled_{false};
};

// Never destroyed: threads and static destructors may still log while the program exits.
Sink& sink()
{
    static Sink* const instance = new Sink;
    return *instance;
}

}  // namespace

bool configureFromEnvironment() { return sink().configureFromEnvironment(); }
void toStderr() { sink().toStderr(); }
bool toFile(const std::string& path) { return sink().toFile(path); }
void off() { sink().off(); }
bool enabled() { return sink().enabled(); }

void text(std::string_view line)
{
    if (!enabled())
        return;
    std::string block(line);
    block += '\n';
    sink().write(block);
}

std::string hexLine(const uint8_t* bytes32)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    line.reserve(kLineBytes * 3 + 8);
    for (size_t i = 0; i < kLineBytes; ++i) {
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

void packet(std::string_view heading, const uint8_t* bytes, size_t length)
{
    if (!enabled())
        return;
    std::array<uint8_t, 2 * kLineBytes> padded{};
    if (bytes)
        std::memcpy(padded.data(), bytes, std::min(length, padded.size()));
    std::string block(heading);
    block += '\n';
    block += hexLine(padded.data());
    block += '\n';
    block += hexLine(padded.data() + kLineBytes);
    block += '\n';
    sink().write(block);
}

}  // namespace vizor::packetlog
