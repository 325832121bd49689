/*
 * Builds the config and data directories from the XDG base-directory variables, falls back under
 * the home directory, and leaves the delivered-data location to dataDirectory.
 */
#include "app/app_paths.h"

#include <cstdlib>

#include "profiles/data_paths.h"

namespace vizor {
namespace {

std::filesystem::path homeDir() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp, so ~/.config becomes /tmp/.config.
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

std::filesystem::path programDataDir() {
    return dataDirectory();
}

}  // namespace vizor
