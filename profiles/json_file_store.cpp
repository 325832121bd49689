/*
 * Reads whole JSON and text files through readRegularFile with a size cap, and parses them with
 * comments allowed. readTextFile and readJsonFile reduce any problem to empty text or null, while
 * readJsonDocument keeps the FileProblem and errno. Writes go through styledText and then
 * writeFileAtomicallyReporting, which builds the file under a temporary name in the target's
 * folder and renames it over the target. makeTimestampId shares one mutex and one last-issued time
 * across every store in the process.
 */
#include "profiles/json_file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>

#include <json/reader.h>
#include <json/writer.h>

#include "profiles/profile_log.h"

namespace vizor {
namespace {

// Both read paths call this on every read; the code is the errno only for a missing or unreadable
// file, and 0 otherwise.
void logOpen(int errorCode) {
    char line[64];
    std::snprintf(line, sizeof line, "readjsonFile 错误吗：：%d\n", errorCode);
    profileLog(line);
}

// One write call may take only part of the bytes, so this repeats until none are left. An
// interrupted call is retried; any other failure returns false with errno still as write set it.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string hiddenTempName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    auto slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Example: "a/b/Game.json" gives "a/b/.Game.json.<pid>.<n>.tmp". The atomic counter keeps
    // threads apart and the pid keeps processes apart. A path without a slash puts the temporary
    // in the current directory.
    return folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
}

}  // namespace

std::string JsonFileStore::readTextFile(const std::string& path) const {
    FileRead read = readRegularFile(path, FileAccess::anywhere, kMaxJsonFileBytes);
    logOpen(read.problem == FileProblem::missing || read.problem == FileProblem::unreadable ? read.error : 0);
    return std::move(read.text);
}

Json::Value JsonFileStore::parseJsonText(std::string_view text) {
    return parseJsonDocument(text).value;
}

JsonRead JsonFileStore::parseJsonDocument(std::string_view text) {
    JsonRead result;
    if (text.empty()) {
        result.problem = FileProblem::empty;
        return result;
    }
    try {
        Json::Reader reader(Json::Features::all());
        // Features::all allows comments, and the last argument asks the reader to collect them
        // into the parsed values.
        if (!reader.parse(text.data(), text.data() + text.size(), result.value, true)) {
            // A failed parse can leave part of a document in value, so it is reset and callers see
            // null with notJson.
            result.value = Json::Value();
            result.problem = FileProblem::notJson;
        }
    } catch (const std::exception&) {
        // The reader throws on nesting beyond its stack limit: such a file is simply not ours.
        result.value = Json::Value();
        result.problem = FileProblem::tooDeep;
    }
    return result;
}

JsonRead JsonFileStore::readJsonDocument(const std::string& path, FileAccess access) const {
    FileRead read = readRegularFile(path, access, kMaxJsonFileBytes);
    logOpen(read.problem == FileProblem::missing || read.problem == FileProblem::unreadable ? read.error : 0);
    if (!read.ok()) {
        profileLog(path);
        return JsonRead{Json::Value(), read.problem, read.error};
    }
    return parseJsonDocument(read.text);
}

Json::Value JsonFileStore::readJsonFile(const std::string& path) const {
    std::string text = readTextFile(path);
    // Empty text stands for every read failure as well as a truly empty file, and both give null.
    if (text.empty()) {
        profileLog(path);
        return Json::Value();
    }
    return parseJsonText(text);
}

std::string JsonFileStore::styledText(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value) + "\n";
}

std::string writeFileAtomicallyReporting(const std::string& path, std::string_view bytes) {
    struct stat target {};
    mode_t mode = 0666;
    bool keepMode = false;
    // lstat looks at a symbolic link itself, so a link at path is refused as not a regular file. A
    // missing target is not an error: the new file keeps 0666 as narrowed by the umask.
    if (::lstat(path.c_str(), &target) == 0) {
        if (!S_ISREG(target.st_mode)) return "not a regular file";
        // The user made it read-only: a save must not quietly make it writable again.
        if ((target.st_mode & S_IWUSR) == 0) return "the file is read-only";
        mode = target.st_mode & 07777;
        keepMode = true;
    }
    std::string temp = hiddenTempName(path);
    // O_EXCL and O_NOFOLLOW make the open fail rather than reuse or follow anything already at the
    // temporary name.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return errorText(errno);
    int error = 0;
    // open's mode is narrowed by the umask, so the old mode is set explicitly, before any byte is
    // written.
    if (keepMode && ::fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && !writeAll(fd, bytes)) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // close runs even after an earlier failure so the descriptor is released; its own error counts
    // only when nothing failed before it.
    if (::close(fd) != 0 && error == 0) error = errno;
    // rename replaces the target in one step, so a reader sees either the old content or the new.
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return errorText(error);
    }
    // No fsync of the folder: without it a power cut may bring back the previous version,
    // but never a broken one, and every save stays one flush cheaper.
    return {};
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    return writeFileAtomicallyReporting(path, bytes).empty();
}

std::string JsonFileStore::writeJsonFileReporting(const std::string& path, const Json::Value& value) const {
    return writeFileAtomicallyReporting(path, styledText(value));
}

bool JsonFileStore::writeJsonFile(const std::string& path, const Json::Value& value) const {
    return writeFileAtomically(path, styledText(value));
}

std::string JsonFileStore::formatTimestampId(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto sinceEpoch = time.time_since_epoch();
    auto secs = duration_cast<seconds>(sinceEpoch);
    auto millis = duration_cast<milliseconds>(sinceEpoch - secs).count();
    // Duration casts truncate toward zero, so before the epoch the remainder is negative. For
    // example, -1500 ms splits into -1 s and -500 ms, and this step corrects it to -2 s and 500
    // ms.
    if (millis < 0) {
        millis += 1000;
        secs -= seconds(1);
    }
    std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

std::string JsonFileStore::makeTimestampId() const {
    using namespace std::chrono;
    static std::mutex mutex;
    // Static, so the sequence starts at the epoch and is shared by every JsonFileStore in the
    // process.
    static time_point<system_clock, milliseconds> lastIssued{};
    std::lock_guard lock(mutex);
    auto now = time_point_cast<milliseconds>(system_clock::now());
    // Never the same millisecond twice, and never backwards when the clock is set back.
    if (now <= lastIssued) now = lastIssued + milliseconds(1);
    lastIssued = now;
    return formatTimestampId(now);
}

std::string JsonFileStore::fileTitle(std::string_view path) {
    // Both separators count, and only the last dot is cut: "a.b.json" gives "a.b", and a name
    // without a dot stays whole.
    auto slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace vizor
