#pragma once
// `vizorctl doctor`: what stops a user, one line per finding, each with the command that fixes it
// when something is wrong. It only looks: it changes no file, device or setting.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "transport/hid_backend.h"

namespace vizor::cli::doctor {

enum class Status { ok, note, fail };  // note: worth knowing, not a fault

struct Finding {
    std::string check;  // "udev rule", "access /dev/hidraw3", "device", ...
    Status status = Status::ok;
    std::string found;  // what was found, in words
    std::string fix;    // a command that fixes it; empty when nothing is wrong
};

struct User {
    uid_t uid = 0;
    std::vector<gid_t> groups;  // primary group included
    std::string name;
};

// Where the checks look. Defaults are the real system; tests point them at a tree of their own.
struct System {
    std::string sysRoot = "/sys";
    std::string devRoot = "/dev";
    std::string runRoot = "/run";
    std::string procRoot = "/proc";
    std::vector<std::string> ruleFolders = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
                                            "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
    std::string dataDir;                                   // the delivered data (skin, DefaultData, languages, udev)
    std::function<std::string(const std::string&)> env;    // an environment variable, "" when unset
    User user;
    pid_t self = 0;
    bool simulated = false;  // the devices are the simulator's: no hidraw node is looked at

    // The running system and user.
    static System current();
};

inline constexpr const char* kRuleName = "70-vizor-udaru.rules";

std::vector<Finding> checkUdevAndNodes(const System& system);
std::vector<Finding> checkDevices(const std::shared_ptr<HidBackend>& backend);
std::vector<Finding> checkFolders(const System& system);
std::vector<Finding> checkSession(const System& system);

// All of the above, in that order.
std::vector<Finding> runAll(const System& system, const std::shared_ptr<HidBackend>& backend);

bool allWell(const std::vector<Finding>& findings);
std::string statusName(Status status);  // "ok", "note", "FAIL"
std::string formatLine(const Finding& finding);
std::string formatJson(const std::vector<Finding>& findings);

}  // namespace vizor::cli::doctor
