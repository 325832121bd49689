/*
 * Holds one process-wide sink behind a mutex; lines are handed to the sink while that lock is
 * held, so the sink must not log or replace the sink itself.
 */
#include "profiles/profile_log.h"

#include <mutex>
#include <utility>

namespace vizor {
namespace {
std::mutex sinkMutex;
ProfileLogSink& sinkSlot() {
    static ProfileLogSink sink;
    return sink;
}
}  // namespace

void setProfileLogSink(ProfileLogSink sink) {
    std::lock_guard lock(sinkMutex);
    sinkSlot() = std::move(sink);
}

void profileLog(std::string_view line) {
    std::lock_guard lock(sinkMutex);
    if (sinkSlot()) sinkSlot()(line);
}

}  // namespace vizor
