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
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

std::string programSiblingData() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path().parent_path() / "share" / "vizor-udaru").string();
}

std::string ensureFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    return path;
}

}  // namespace

std::string dataDirectory() {
    std::string candidates[] = {
        environment("VIZOR_DATA_DIR"),
        programSiblingData(),
#ifdef VIZOR_INSTALL_DATA_DIR
        VIZOR_INSTALL_DATA_DIR,
#endif
    };
    for (const auto& candidate : candidates)
        if (isFolder(candidate + "/DefaultData")) return candidate;
#ifdef VIZOR_SOURCE_DATA_DIR
    return VIZOR_SOURCE_DATA_DIR;
#else
    return "data";
#endif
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
