/*
 * Routes diagnostic text to one process-wide destination: standard error, an appended file or
 * nothing. VIZOR_LOG chooses it when the shared sink is first used, and the free functions can
 * change it later. Each free function forwards to the one lazily created Sink. Its mutex
 * serialises switching destinations and writing, while an atomic flag lets callers skip building a
 * block when logging is off.
 */
#include "logging/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace vizor::logging {
namespace {

// Holds the current stream and whether it owns it. Every change of destination goes through
// closeFile, so a replaced file is closed and the remembered source line is reset.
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
        // Any other value is a path. When it cannot be opened, logging still reaches stderr and
        // the caller learns of it from the false result.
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
        // Opened before taking the lock, so a failed open returns with the previous destination
        // untouched.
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

    // Read without the lock, so disabled logging costs one relaxed load. write still checks out_
    // under the lock in case the destination was switched off meanwhile.
    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }

    void write(std::string_view block, std::string_view sourceLine = {})
    {
        std::lock_guard lock(mutex_);
        if (!out_)
            return;
        // The source line is written only when it differs from the last one written to this
        // destination. For example, blocks from A, A, B print A's line once and then B's.
        if (!sourceLine.empty() && sourceLine != lastSourceLine_) {
            lastSourceLine_ = sourceLine;
            std::fwrite(sourceLine.data(), 1, sourceLine.size(), out_);
        }
        std::fwrite(block.data(), 1, block.size(), out_);
        // Flushed after each block, so a reader tailing the file, or the file left after a crash,
        // holds whole blocks.
        std::fflush(out_);
    }

private:
    void closeFile()
    {
        // Standard error is never owned, so it is never closed here.
        if (ownsFile_ && out_)
            std::fclose(out_);
        ownsFile_ = false;
        out_ = nullptr;
        lastSourceLine_.clear();  // a new destination names its first source again
    }

    std::mutex mutex_;
    FILE* out_ = nullptr;
    bool ownsFile_ = false;
    std::string lastSourceLine_;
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
    // The newline is appended here so the line and its end go out in one write.
    std::string block(line);
    block += '\n';
    sink().write(block);
}

void writeBlock(std::string_view block)
{
    if (enabled())
        sink().write(block);
}

void writeBlockFrom(std::string_view sourceLine, std::string_view block)
{
    if (enabled())
        sink().write(block, sourceLine);
}

}  // namespace vizor::logging
