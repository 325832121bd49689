#pragma once
// The advisory lock of one profile folder, taken around every read-modify-write of a profile
// document or of the profile list, so that the GUI and vizorctl (or two vizorctls) never lose
// each other's changes. An flock on "<folder>/.profiles.lock"; within one process the same
// thread may take it again (a store operation that saves a document inside), and other threads
// wait for it as other processes do. Every wait is bounded.

#include <chrono>
#include <memory>
#include <string>

namespace vizor {

inline constexpr const char* kProfileLockFile = ".profiles.lock";
inline constexpr std::chrono::milliseconds kProfileLockTimeout{3000};

class FolderLock {
public:
    // folder: the profile folder (with or without the final "/").
    explicit FolderLock(const std::string& folder, std::chrono::milliseconds timeout = kProfileLockTimeout);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when the lock could not be had in time (or its file could not be opened): the
    // caller must not write.
    bool held() const { return held_; }
    // Why the lock is not held.
    const std::string& error() const { return error_; }

    struct Slot;

private:
    std::shared_ptr<Slot> slot_;
    bool held_ = false;
    std::string error_;
};

// The folder part of a file path, ending in "/" (empty for a bare name).
std::string folderOfPath(const std::string& path);

}  // namespace vizor
