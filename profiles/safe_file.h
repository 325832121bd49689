#pragma once
// Reading files that anyone may have put in our place: a FIFO, a device node, a directory or a
// link must never hang or mislead the programs. Every read opens without blocking, checks the
// opened descriptor is a regular file of bounded size, and says what was wrong.

#include <string>

namespace vizor {

enum class FileProblem {
    none,
    missing,
    notRegular,  // a directory, FIFO, socket, device node (or a link inside our folders)
    unreadable,  // permissions or an I/O error
    tooLarge,
    empty,
    notJson,
    tooDeep,     // JSON nested beyond what the reader takes
    wrongShape,  // JSON, but not the document expected
};

// A short text for messages ("not a regular file", "not JSON" …).
const char* fileProblemText(FileProblem problem);

struct FileRead {
    std::string text;
    FileProblem problem = FileProblem::none;
    int error = 0;  // errno of a failed open or read
    bool ok() const { return problem == FileProblem::none; }
};

// Files inside the suite's own folders are not followed through symbolic links: a link there
// was not made by us and could point anywhere.
enum class FileAccess { ownFolder, anywhere };

// The whole regular file, never blocking on a FIFO or device node. Files above `maxBytes`
// are refused unread.
FileRead readRegularFile(const std::string& path, FileAccess access, long long maxBytes);

// Moves a damaged file (or whatever is in its place) aside as "<path>.bad-<time>", keeping
// its bytes. Returns the new path, or empty when nothing was there or it could not be moved.
std::string keepAside(const std::string& path);

// The errno text ("No space left on device").
std::string errorText(int error);

}  // namespace vizor
