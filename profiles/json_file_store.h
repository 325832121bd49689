#pragma once
// Whole-file JSON reads and writes in the one form every document of the suite uses:
// read with comments allowed (and kept), written in the styled form followed by one newline.
// Writes are atomic: a crash or a full disk in the middle of a save leaves the old file whole.

#include <chrono>
#include <string>
#include <string_view>

#include <json/value.h>

#include "profiles/safe_file.h"

namespace vizor {

// Files larger than this are not documents of ours; they read as empty.
inline constexpr long long kMaxJsonFileBytes = 64ll * 1024 * 1024;

// A document read with what was wrong with the file, when something was.
struct JsonRead {
    Json::Value value;  // null unless problem is none
    FileProblem problem = FileProblem::none;
    int error = 0;      // errno of a failed open or read
    bool ok() const { return problem == FileProblem::none; }
};

class JsonFileStore {
public:
    // The whole file, or empty text when it cannot be read whole.
    std::string readTextFile(const std::string& path) const;
    // The parsed document, or null when the file is missing, empty, too large or not JSON.
    Json::Value readJsonFile(const std::string& path) const;
    // Writes the styled form through a temporary file beside the target, flushed to disk and
    // renamed over it. Returns false (and leaves the target untouched) when anything fails.
    bool writeJsonFile(const std::string& path, const Json::Value& value) const;

    // As readJsonFile, saying why a file gave no document. Never blocks on a FIFO or device
    // node; with FileAccess::ownFolder a symbolic link is refused too.
    JsonRead readJsonDocument(const std::string& path, FileAccess access = FileAccess::ownFolder) const;
    // As writeJsonFile; empty on success, else why nothing was written ("the file is read-only",
    // "No space left on device" …).
    std::string writeJsonFileReporting(const std::string& path, const Json::Value& value) const;

    // Identifier of a new profile: local time "YYYY_MM_DD_hh_mm_ss_mmm". Ids handed out by one
    // process are strictly increasing, so two made within one millisecond still differ.
    std::string makeTimestampId() const;
    // The file name without folder and extension ("a/b/Game.json" -> "Game", ".json" -> "").
    static std::string fileTitle(std::string_view path);

    // Parsing and formatting without files, shared with the tests and the fuzz targets.
    static Json::Value parseJsonText(std::string_view text);
    static JsonRead parseJsonDocument(std::string_view text);
    static std::string styledText(const Json::Value& value);
    static std::string formatTimestampId(std::chrono::system_clock::time_point time);
};

// Writes bytes to path atomically (temporary file, fsync, rename). False on any failure.
// The file keeps its mode; a file without its owner's write permission is not replaced, and
// neither is anything that is not a regular file.
bool writeFileAtomically(const std::string& path, std::string_view bytes);
// The same, returning empty on success and else why nothing was written.
std::string writeFileAtomicallyReporting(const std::string& path, std::string_view bytes);

}  // namespace vizor
