/*
 * Finds the suite's delivered data folder and builds the per-user data, cache and profile paths
 * from environment variables, the running program's location and build-time settings.
 * dataDirectory tries its candidates in a fixed order and takes the first that holds a DefaultData
 * subfolder, otherwise falling back to the source data path. The per-user helpers create their
 * folders as they build the paths and ignore creation errors. updateDownloadFolder also checks
 * ownership and permissions before it hands out a path.
 */
#include "profiles/data_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include "source_data_dir.h"

namespace vizor {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
    // An unset variable and one set to an empty string both give an empty string, which every
    // caller here treats as not set.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // Falls back to the password database when HOME is unset or empty, and to /tmp when that has
    // no home folder either.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

fs::path runningProgram() {
    std::error_code error;
    // On Linux /proc/self/exe names the running executable; if the link cannot be read, the empty
    // path makes programSiblingData skip its candidate.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program;
}

// An installed program keeps its data in <prefix>/share/vizor-udaru beside <prefix>/bin, wherever
// the prefix was moved to.
std::string programSiblingData() {
    const fs::path program = runningProgram();
    if (program.empty()) return {};
    // For /opt/x/bin/vizor this gives /opt/x/share/vizor-udaru: the first parent_path drops the
    // file name and the second drops bin.
    return (program.parent_path().parent_path() / "share" / "vizor-udaru").string();
}

// A program (or test) that still lives in the build tree reads the source tree's data, even when
// a copy of the suite is installed on the machine: edits to data/ show at once.
bool runFromBuildTree() {
#ifdef VIZOR_BUILD_TREE_DIR
    const std::string program = runningProgram().string();
    const std::string tree = std::string(VIZOR_BUILD_TREE_DIR) + "/";
    // The tree path ends in "/", so a sibling folder whose name only starts with the build tree's
    // name does not count as inside it.
    return program.compare(0, tree.size(), tree) == 0;
#else
    return false;
#endif
}

std::string sourceData() {
#ifdef VIZOR_SOURCE_DATA_DIR
    return VIZOR_SOURCE_DATA_DIR;
#else
    return "data";
#endif
}

std::string ensureFolder(const std::string& path) {
    std::error_code error;
    // Creation errors are ignored and the path is returned either way, so a folder that could not
    // be made only shows up when a file in it is opened.
    fs::create_directories(path, error);
    return path;
}

}  // namespace

std::string dataDirectory() {
    const std::string fromBuildTree = runFromBuildTree() ? sourceData() : std::string();
    std::string candidates[] = {
        environment("VIZOR_DATA_DIR"),
        programSiblingData(),
        fromBuildTree,
#ifdef VIZOR_INSTALL_DATA_DIR
        VIZOR_INSTALL_DATA_DIR,
#endif
    };
    // The order of the candidates decides priority, so $VIZOR_DATA_DIR wins over every other
    // location as long as it holds DefaultData.
    for (const auto& candidate : candidates)
        if (isFolder(candidate + "/DefaultData")) return candidate;
    return sourceData();
}

std::string defaultDataFolder() {
    return dataDirectory() + "/DefaultData/";
}

std::string applicationDataRoot() {
    std::string base = environment("XDG_DATA_HOME");
    // The XDG rules ignore a relative path.
    if (base.empty() || base.front() != '/') base = homeFolder() + "/.local/share";
    return ensureFolder(base + "/" + std::string(kApplicationFolderName) + "/");
}

std::string updateDownloadFolder() {
    std::string base = environment("XDG_CACHE_HOME");
    if (base.empty() || base.front() != '/') base = homeFolder() + "/.cache";
    const std::string application = base + "/" + std::string(kApplicationFolderName);
    const std::string folder = application + "/UpdateData";
    for (const std::string& path : {application, folder}) {
        std::error_code error;
        fs::create_directories(path, error);
        ::chmod(path.c_str(), 0700);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
            (info.st_mode & 077) != 0)
            return {};
    }
    return folder + "/";
}

std::string userProfileFolder(std::string_view deviceFolder) {
    return ensureFolder(applicationDataRoot() + std::string(deviceFolder) + "/");
}

std::string defaultProfileFile(std::string_view deviceFolder) {
    return defaultDataFolder() + std::string(deviceFolder) + ".Json";
}

}  // namespace vizor
