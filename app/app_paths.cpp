#include "app/app_paths.h"

#include <cstdlib>
#include "source_data_dir.h"

namespace vizor {
namespace {

std::filesystem::path homeDir() {
    const char* home = std::getenv("HOME");
    return (home && *home) ? std::filesystem::path(home) : std::filesystem::path("/tmp");
}

std::filesystem::path xdgDir(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    // Relative values are invalid by the base-directory rules and are ignored.
    if (value && *value == '/') {
        return value;
    }
    return homeDir() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path appConfigDir() {
    return xdgDir("XDG_CONFIG_HOME", ".config") / kAppTitle;
}

std::filesystem::path appDataRoot() {
    return xdgDir("XDG_DATA_HOME", ".local/share") / kAppTitle;
}

std::filesystem::path programDataDir(const std::filesystem::path& programDir) {
    if (const char* value = std::getenv("VIZOR_DATA_DIR"); value && *value) {
        return value;
    }
    std::error_code error;
    const auto installed = programDir / ".." / "share" / "vizor-udaru";
    if (std::filesystem::is_directory(installed / "skin", error)) {
        return std::filesystem::weakly_canonical(installed, error);
    }
    return VIZOR_SOURCE_DATA_DIR;
}

}  // namespace vizor
