// Another running vizor-udaru of this user, and the kind of desktop session.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli/doctor/doctor.h"

namespace vizor::cli::doctor {
namespace {

namespace fs = std::filesystem;

// Reports whether another vizor-udaru runs for this user and what kind of desktop session this is.
// runningSuites scans the numeric entries of procRoot, skips this process, and keeps those whose
// comm is "vizor-udaru" and whose entry is owned by the user's uid. The pids are sorted, so the
// note names the lowest one. The session type comes from XDG_SESSION_TYPE, or from WAYLAND_DISPLAY
// or DISPLAY when that is empty or "tty".
std::vector<pid_t> runningSuites(const System& system) {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(system.procRoot, ec)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names are process entries; the rest of the directory is skipped.
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        const pid_t pid = pid_t(std::stol(name));
        if (pid == system.self) continue;
        std::string command;
        std::getline(std::ifstream(entry.path() / "comm"), command);
        struct stat info {};
        // The comm line must equal "vizor-udaru" exactly, and ownership is read from the process
        // entry's own uid.
        if (command != "vizor-udaru" || ::stat(entry.path().c_str(), &info) != 0 || info.st_uid != system.user.uid)
            continue;
        pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

}  // namespace

std::vector<Finding> checkSession(const System& system) {
    std::vector<Finding> findings;
    const std::vector<pid_t> pids = runningSuites(system);
    if (pids.empty()) {
        findings.push_back({"other instance", Status::ok, "no vizor-udaru is running for you", ""});
    } else {
        // Not a fault, but the usual answer to "I start it and no window comes": it is in the tray.
        findings.push_back({"other instance", Status::note,
                            "vizor-udaru is running (pid " + std::to_string(pids.front()) +
                                "): a new start hands over to it; its window may be hidden in the tray",
                            ""});
    }

    std::string type = system.env("XDG_SESSION_TYPE");
    // WAYLAND_DISPLAY is preferred over DISPLAY; with neither set the type stays empty, and any
    // type other than x11 or wayland gets the "no graphical session" note.
    if (type.empty() || type == "tty") type = !system.env("WAYLAND_DISPLAY").empty() ? "wayland"
                                              : !system.env("DISPLAY").empty()       ? "x11"
                                                                                     : "";
    if (type == "x11") {
        findings.push_back({"session", Status::ok, "X11: macro recording hears keys in every window", ""});
    } else if (type == "wayland") {
        findings.push_back({"session", Status::note,
                            "Wayland: macro recording hears keys only while the suite's window has the focus "
                            "(capture in every window needs an X11 session)",
                            ""});
    } else {
        findings.push_back({"session", Status::note,
                            "no graphical session: vizor-udaru needs one, vizorctl works anywhere", ""});
    }
    return findings;
}

}  // namespace vizor::cli::doctor
