#include "profiles/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#include "profiles/safe_file.h"

namespace vizor {

// One per folder in this process: a thread-owned recursive lock over the file lock.
struct FolderLock::Slot {
    std::recursive_mutex mutex;
    int fd = -1;     // held while depth > 0
    int depth = 0;   // guarded by mutex
};

namespace {

constexpr int kNoLockNeeded = -2;

std::shared_ptr<FolderLock::Slot> slotFor(const std::string& lockPath) {
    static std::mutex registryMutex;
    static std::map<std::string, std::shared_ptr<FolderLock::Slot>> registry;
    std::lock_guard lock(registryMutex);
    auto& slot = registry[lockPath];
    if (!slot) slot = std::make_shared<FolderLock::Slot>();
    return slot;
}

// The file lock, retried with a growing pause until the deadline: flock itself cannot wait
// for a bounded time, and the retries happen only while another program holds the lock.
int lockFile(const std::string& path, std::chrono::steady_clock::time_point deadline, std::string& error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A read-only folder: an existing lock file still locks when opened for reading, and
        // where none can be made nobody can write the folder's files either.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT) return kNoLockNeeded;
    }
    if (fd < 0) {
        error = path + ": " + errorText(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = path + ": not a regular file";
        return -1;
    }
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = path + ": " + errorText(errno);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error = "the profile folder is locked by another program";
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(8));
    }
    ::close(fd);
    return -1;
}

// Another thread of this process holds the folder: wait for it with short pauses up to the
// deadline. A plain recursive mutex with try_lock rather than a timed one, whose clock-based
// waits the thread sanitizer of this toolchain cannot follow.
bool lockSlot(FolderLock::Slot& slot, std::chrono::steady_clock::time_point deadline) {
    auto pause = std::chrono::milliseconds(1);
    while (!slot.mutex.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(8));
    }
    return true;
}

}  // namespace

std::string folderOfPath(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds timeout) {
    std::string lockPath = folder;
    if (!lockPath.empty() && lockPath.back() != '/') lockPath += '/';
    lockPath += kProfileLockFile;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    slot_ = slotFor(lockPath);
    if (!lockSlot(*slot_, deadline)) {
        error_ = "the profile folder is locked by another thread";
        return;
    }
    if (slot_->depth == 0) {
        slot_->fd = lockFile(lockPath, deadline, error_);
        if (slot_->fd == -1) {
            slot_->mutex.unlock();
            return;
        }
    }
    ++slot_->depth;
    held_ = true;
}

FolderLock::~FolderLock() {
    if (!held_) return;
    if (--slot_->depth == 0) {
        if (slot_->fd >= 0) ::close(slot_->fd);  // releases the flock
        slot_->fd = -1;
    }
    slot_->mutex.unlock();
}

}  // namespace vizor
