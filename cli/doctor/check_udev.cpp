// The udev rule (installed, and applied to the devices present) and, for every node of a
// supported device, whether this user can open it and why not.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/doctor/doctor.h"
#include "cli/doctor/file_access.h"
#include "devices/device_tables.h"
#include "platform/hidraw_backend.h"

namespace vizor::cli::doctor {
namespace {

namespace fs = std::filesystem;

// Checks the udev rule and every hidraw node of a supported device. supportedNodes lists the nodes
// under sysRoot in name order, keeps those whose vendor and product ids appear in the slot table,
// and reads udev's data record for each to see whether it carries the uaccess tag. ruleFinding
// reports whether the rule is installed, matches the delivered copy and has been applied to those
// nodes. nodeFinding judges each node's mode and ACL for read and write, tries a real open, and
// explains a refusal by tag, seat or session. With simulated devices no node is looked at.
// kReloadRules reloads the rules and replays change events for hidraw, so an installed rule
// reaches devices already plugged in.
const char* const kReloadRules =
    "sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw --action=change";

// Reads the file's bytes unchanged; a file that cannot be opened gives an empty string.
std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Table rows with a vendor id of 0 never match, even for a device reporting vendor 0.
bool supported(const HidAttributes& ids) {
    return std::any_of(kSlotTable.begin(), kSlotTable.end(), [&](const SlotRow& row) {
        return row.vendorId != 0 && row.vendorId == ids.vendorId && row.productId == ids.productId;
    });
}

struct SupportedNode {
    HidrawNodeInfo info;
    bool tagged = false;  // udev gave it the "uaccess" tag: our rule was applied
};

std::vector<SupportedNode> supportedNodes(const System& system) {
    std::vector<SupportedNode> nodes;
    HidrawBackend hidraw(system.sysRoot, system.devRoot);
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(system.sysRoot) / "class" / "hidraw", ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        SupportedNode node;
        if (!hidraw.nodeInfo(name, node.info) || !supported(node.info.attributes)) continue;
        // udev's record of the node: /run/udev/data/c<major>:<minor>, "G:" (and "Q:") lines are tags.
        std::string numbers = readWhole(fs::path(system.sysRoot) / "class" / "hidraw" / name / "dev");
        numbers.erase(std::remove(numbers.begin(), numbers.end(), '\n'), numbers.end());
        std::istringstream record(readWhole(fs::path(system.runRoot) / "udev" / "data" / ("c" + numbers)));
        for (std::string line; std::getline(record, line);)
            if (line == "G:uaccess" || line == "Q:uaccess") node.tagged = true;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// The first folder in ruleFolders holding the rule as a regular file wins; none gives an empty
// string.
std::string installedRule(const System& system) {
    for (const std::string& folder : system.ruleFolders) {
        const fs::path rule = fs::path(folder) / kRuleName;
        std::error_code ec;
        if (fs::is_regular_file(rule, ec)) return rule.string();
    }
    return {};
}

std::string installRuleCommand(const System& system) {
    return "sudo install -m 0644 '" + system.dataDir + "/udev/" + kRuleName + "' /etc/udev/rules.d/ && " + kReloadRules;
}

// XDG_SEAT set counts as a seat; otherwise the session's record under runRoot must hold a "SEAT="
// line with a non-empty value.
bool hasSeat(const System& system) {
    if (!system.env("XDG_SEAT").empty()) return true;
    const std::string session = system.env("XDG_SESSION_ID");
    if (session.empty()) return false;
    std::istringstream record(readWhole(fs::path(system.runRoot) / "systemd" / "sessions" / session));
    for (std::string line; std::getline(record, line);)
        if (line.rfind("SEAT=", 0) == 0 && line.size() > 5) return true;
    return false;
}

Finding ruleFinding(const System& system, const std::vector<SupportedNode>& nodes) {
    Finding f{"udev rule", Status::ok, "", ""};
    const std::string rule = installedRule(system);
    if (rule.empty()) {
        f.status = Status::fail;
        f.found = std::string(kRuleName) + " is not installed (looked in";
        for (const std::string& folder : system.ruleFolders) f.found += " " + folder;
        f.found += ")";
        f.fix = installRuleCommand(system);
        return f;
    }
    f.found = "installed as " + rule;
    const std::string delivered = system.dataDir + "/udev/" + kRuleName;
    std::error_code ec;
    // The comparison is made only when the delivered copy exists; without it an installed rule is
    // not judged against anything.
    if (fs::is_regular_file(delivered, ec) && readWhole(delivered) != readWhole(rule)) {
        f.status = Status::fail;
        f.found += ", but it differs from this version's rule " + delivered;
        f.fix = installRuleCommand(system);
        return f;
    }
    std::vector<std::string> untagged;
    for (const SupportedNode& n : nodes)
        if (!n.tagged) untagged.push_back(n.info.node);
    // With no supported node present there is nothing to judge, so the finding stays ok.
    if (nodes.empty()) {
        f.found += "; whether udev applies it shows once a supported device is plugged in";
    } else if (untagged.empty()) {
        f.found += " and applied to the supported devices present";
    } else {
        f.status = Status::fail;
        f.found += ", but not applied to";
        for (const std::string& node : untagged) f.found += " " + node;
        f.found += " (udev has not loaded it since it was installed)";
        f.fix = kReloadRules;
    }
    return f;
}

// When the mode and ACL say yes, opening it for real tells the rest (a read-only file system, a
// security module): opening a hidraw node sends nothing to the device.
std::string openError(const System& system, const std::string& node) {
    // A real open tests only the effective user, so when the checked user differs the mode and ACL
    // verdict stands alone.
    if (system.user.uid != ::geteuid()) return {};
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

Finding nodeFinding(const System& system, const SupportedNode& node, bool ruleInstalled) {
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", node.info.attributes.vendorId, node.info.attributes.productId);
    Finding f{"access " + node.info.node, Status::ok, "", ""};
    const FileFacts facts = readFileFacts(node.info.node);
    // 6 asks for read and write (4 + 2), in the bit convention of the folder checks.
    const AccessVerdict verdict = evaluateAccess(facts, system.user, 6);
    if (verdict.granted) {
        const std::string error = openError(system, node.info.node);
        if (error.empty()) {
            f.found = std::string(ids) + ": you can open it (" + verdict.how + ")";
            return f;
        }
        f.status = Status::fail;
        f.found = std::string(ids) + ": opening it fails: " + error;
        f.fix = "ls -l " + node.info.node + "; dmesg | tail";
        return f;
    }
    f.status = Status::fail;
    f.found = std::string(ids) + ": you cannot open it: " + verdict.how;
    // Untagged means the rule was not applied, so the fix is a reload when the rule is installed
    // and an install otherwise; a tagged node is explained by a missing seat first, then by an
    // inactive session.
    if (!node.tagged) {
        f.found += "; udev did not mark it for the logged-in user";
        f.fix = ruleInstalled ? kReloadRules : installRuleCommand(system);
    } else if (!hasSeat(system)) {
        f.found += "; your session has no seat (a remote or service login), and only the user at the computer's "
                   "own screen and keyboard is given the devices";
        f.fix = "log in at the computer itself, or for now: sudo setfacl -m u:" + system.user.name + ":rw " +
                node.info.node;
    } else {
        f.found += "; your session is not the active one on its seat";
        f.fix = "switch to your session on the computer's screen (loginctl list-sessions)";
    }
    return f;
}

}  // namespace

std::vector<Finding> checkUdevAndNodes(const System& system) {
    // Even when simulated, the rule finding is made, with an empty node list.
    const std::vector<SupportedNode> nodes = system.simulated ? std::vector<SupportedNode>{} : supportedNodes(system);
    std::vector<Finding> findings{ruleFinding(system, nodes)};
    if (system.simulated) {
        findings.push_back({"device access", Status::ok, "not looked at: the devices are simulated", ""});
        return findings;
    }
    // Looked up again here only to choose between a reload and an install as each untagged node's
    // fix.
    const bool ruleInstalled = !installedRule(system).empty();
    for (const SupportedNode& node : nodes) findings.push_back(nodeFinding(system, node, ruleInstalled));
    return findings;
}

}  // namespace vizor::cli::doctor
