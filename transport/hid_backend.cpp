/*
 * Keeps the process-wide default HidBackend in a function-local shared_ptr, guarded by one mutex
 * so that different threads can set and read it.
 */
#include "transport/hid_backend.h"

#include <mutex>

namespace vizor {

namespace {
std::mutex backendMutex;
std::shared_ptr<HidBackend>& backendSlot() {
    static std::shared_ptr<HidBackend> backend;
    return backend;
}
}  // namespace

void setDefaultHidBackend(std::shared_ptr<HidBackend> backend) {
    std::lock_guard lock(backendMutex);
    backendSlot() = std::move(backend);
}

std::shared_ptr<HidBackend> defaultHidBackend() {
    std::lock_guard lock(backendMutex);
    return backendSlot();
}

}  // namespace vizor
