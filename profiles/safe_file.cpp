/*
 * Reads whole files through a single descriptor that is opened without blocking and then checked
 * with fstat. The type and size tests therefore apply to the very object that is read, not to
 * whatever the path names later. Failures become a FileProblem plus the errno. keepAside renames a
 * damaged path to a unique timestamped name, and fileProblemText and errorText turn the two kinds
 * of failure into message text.
 */
#include "profiles/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "profiles/json_file_store.h"

namespace vizor {

const char* fileProblemText(FileProblem problem) {
    switch (problem) {
        case FileProblem::none:
            return "no problem";
        case FileProblem::missing:
            return "missing";
        case FileProblem::notRegular:
            return "not a regular file";
        case FileProblem::unreadable:
            return "cannot be read";
        case FileProblem::tooLarge:
            return "too large";
        case FileProblem::empty:
            return "empty";
        case FileProblem::notJson:
            return "not JSON";
        case FileProblem::tooDeep:
            return "nested too deep";
        case FileProblem::wrongShape:
            return "not the expected document";
    }
    // Reached only for a value outside the enumerators, since the switch returns for each of them.
    return "damaged";
}

FileRead readRegularFile(const std::string& path, FileAccess access, long long maxBytes) {
    FileRead result;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // With O_NOFOLLOW a final symbolic link makes the open fail with ELOOP, which is mapped to
    // notRegular below.
    if (access == FileAccess::ownFolder) flags |= O_NOFOLLOW;
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        result.error = errno;
        // ELOOP from a refused link, ENXIO and EISDIR all mean something other than a regular file
        // is there. Every other errno counts as unreadable.
        result.problem = errno == ENOENT ? FileProblem::missing
                         : errno == ELOOP || errno == ENXIO || errno == EISDIR ? FileProblem::notRegular
                                                                                : FileProblem::unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.error = errno;
        result.problem = FileProblem::unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = FileProblem::notRegular;
    } else if (info.st_size > maxBytes) {
        result.problem = FileProblem::tooLarge;
    } else {
        result.text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < result.text.size()) {
            ssize_t n = ::read(fd, result.text.data() + done, result.text.size() - done);
            // A read interrupted by a signal is retried. A real error keeps its errno, and a
            // zero-byte read (end of file) ends the loop early.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) result.error = errno;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // Only a whole file counts: one that shrank while being read is not taken.
        if (done != result.text.size()) {
            result.text.clear();
            result.problem = FileProblem::unreadable;
        } else if (result.text.empty()) {
            // A zero-length regular file reads without error but is reported as empty.
            result.problem = FileProblem::empty;
        }
    }
    ::close(fd);
    return result;
}

std::string keepAside(const std::string& path) {
    struct stat info {};
    // lstat rather than stat, so a dangling link or any other object in the path's place is still
    // moved aside.
    if (::lstat(path.c_str(), &info) != 0) return {};
    std::string aside = path + ".bad-" + JsonFileStore().makeTimestampId();
    // Never over another kept file: a second damage in the same millisecond takes the next id.
    while (::lstat(aside.c_str(), &info) == 0) aside = path + ".bad-" + JsonFileStore().makeTimestampId();
    // rename moves the directory entry itself, so the damaged bytes are kept under the new name.
    // The result is empty when the rename fails.
    return ::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

std::string errorText(int error) {
    return std::strerror(error);
}

}  // namespace vizor
