// The delivered data folder readable; the profile and settings folders readable and writable (or,
// while they do not exist yet, creatable). Nothing is created here.
#include <filesystem>

#include "cli/doctor/doctor.h"
#include "cli/doctor/file_access.h"
#include "profiles/data_paths.h"

namespace vizor::cli::doctor {
namespace {

namespace fs = std::filesystem;

// Yields one finding for the data folder, then one each for the profiles and settings folders. The
// data folder passes when its skin, DefaultData and languages parts grant read and search. A user
// folder that exists must grant read, write and search. One that does not exist yet is judged by
// its nearest existing ancestor, which must allow write and search so the folder can be created.
// The three constants are permission bits, combined as in an octal mode digit.
constexpr unsigned kRead = 4, kWrite = 2, kSearch = 1;

// Only an absolute value of the variable counts; an empty or relative one falls back to HOME, e.g.
// HOME=/home/u gives /home/u/.local/share, and an empty HOME uses /tmp.
std::string xdgFolder(const System& system, const char* variable, const char* underHome) {
    const std::string value = system.env(variable);
    if (!value.empty() && value.front() == '/') return value;
    const std::string home = system.env("HOME");
    return (home.empty() ? std::string("/tmp") : home) + "/" + underHome;
}

Finding userFolder(const System& system, const std::string& check, const std::string& folder) {
    Finding f{check, Status::ok, "", ""};
    fs::path existing = folder;
    // Climbs until a path exists; the root is its own parent, so the loop ends there at the
    // latest.
    while (!readFileFacts(existing.string()).exists && existing.has_parent_path() && existing != existing.parent_path())
        existing = existing.parent_path();
    // True when the folder itself exists, and then the full read, write and search check applies.
    const bool made = existing == fs::path(folder);
    const FileFacts facts = readFileFacts(existing.string());
    const AccessVerdict verdict = evaluateAccess(facts, system.user, made ? kRead | kWrite | kSearch : kWrite | kSearch);
    if (verdict.granted) {
        f.found = made ? folder + " is readable and writable" : folder + " will be made at the first start";
        return f;
    }
    f.status = Status::fail;
    f.found = (made ? folder : existing.string() + " (where " + folder + " would be made)") + " is not writable: " +
              verdict.how;
    // The fix names the folder that was checked, which is either the folder itself or the ancestor
    // where it would be created.
    f.fix = "sudo chown -R " + system.user.name + ": '" + existing.string() + "'";
    return f;
}

}  // namespace

std::vector<Finding> checkFolders(const System& system) {
    std::vector<Finding> findings;
    Finding data{"data folder", Status::ok, system.dataDir, ""};
    // Stops at the first part that cannot be read, so only that one is reported.
    for (const char* part : {"skin", "DefaultData", "languages"}) {
        const AccessVerdict verdict =
            evaluateAccess(readFileFacts(system.dataDir + "/" + part), system.user, kRead | kSearch);
        if (!verdict.granted) {
            data.status = Status::fail;
            data.found += ": " + std::string(part) + " cannot be read: " + verdict.how;
            data.fix = "sudo apt install --reinstall vizor-udaru  # or set VIZOR_DATA_DIR to the data folder";
            break;
        }
    }
    findings.push_back(data);
    const std::string app(kApplicationFolderName);
    findings.push_back(userFolder(system, "profiles folder", xdgFolder(system, "XDG_DATA_HOME", ".local/share") + "/" + app));
    findings.push_back(userFolder(system, "settings folder", xdgFolder(system, "XDG_CONFIG_HOME", ".config") + "/" + app));
    return findings;
}

}  // namespace vizor::cli::doctor
